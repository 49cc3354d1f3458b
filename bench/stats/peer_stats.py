#!/usr/bin/python3
"""The statistics of wykresy computed by a peer (pandas over tables read with dbfread), timed
next to stats-bench on the same agency data folder, with every `sales` table checked equal.

    peer_stats.py --bin BUILD/bin --dane DIR --out DIR [--policies N] [--seed S] [--repeat N]

When DIR holds no agency yet, BUILD/bin/sample-data writes one (1,000,000 policies by default).
"""

import argparse
import datetime
import os
import subprocess
import sys
import time

import dbfread
import pandas as pd

FIRST = (datetime.date(2024, 1, 1), datetime.date(2024, 12, 31))
SECOND = (datetime.date(2023, 1, 1), datetime.date(2023, 12, 31))
COLOR = 16728128  # RGB(64,64,255)

# name, grouping (1 kinds, 2 agents, 3 companies), measure, split, months, compare, companies
CASES = [
    ("totals-m1-kinds", 1, 1, False, False, False, []),
    ("totals-m2-companies", 3, 2, False, False, False, []),
    ("totals-m3-agents", 2, 3, False, False, False, []),
    ("totals-m4-companies", 3, 4, False, False, False, []),
    ("totals-m1-agents-two-companies", 2, 1, False, False, False, ["PZU", "WAR"]),
    ("split-m1-agents", 2, 1, True, False, False, []),
    ("split-m3-companies", 3, 3, True, False, False, []),
    ("months-m1-kinds", 1, 1, False, True, False, []),
    ("months-m3-companies", 3, 3, False, True, False, []),
    ("months-split-m4-agents", 2, 4, True, True, False, []),
    ("months-split-m2-companies", 3, 2, True, True, False, []),
    ("compare-m1-kinds", 1, 1, False, False, True, []),
    ("compare-m2-agents", 2, 2, False, False, True, []),
    ("compare-split-m3-companies", 3, 3, True, False, True, []),
    ("compare-split-m4-agents", 2, 4, True, False, True, []),
    ("months-m4-companies", 3, 4, False, True, False, []),
]

# ---------------------------------------------------------------------------------------------
# Reading


def read_table(path, wanted):
    """The wanted fields of a DBF table as a DataFrame: texts with their stored width, numbers
    (blank as 0), dates (empty as None); deleted records left out."""

    class Parser(dbfread.FieldParser):
        def parse(self, field, data):
            if field.name.lower() not in wanted:
                return None
            return super().parse(field, data)

        def parseC(self, field, data):
            return self.decode_text(data)

    table = dbfread.DBF(path, encoding="cp1250", parserclass=Parser, lowernames=True,
                        ignore_missing_memofile=True)
    columns = {name: [] for name in wanted}
    for record in table:
        for name in wanted:
            columns[name].append(record[name])
    frame = pd.DataFrame(columns)
    for field in table.fields:
        name = field.name.lower()
        if name in wanted and field.type == "N":
            frame[name] = pd.to_numeric(frame[name]).fillna(0.0)
    return frame


def read_agency(folder):
    def path(name):
        for entry in os.listdir(folder):
            if entry.lower() == name + ".dbf":
                return os.path.join(folder, entry)
        raise FileNotFoundError(name)

    return {
        "tub": read_table(path("tub"), ["nazwa1"]),
        "rodz": read_table(path("rodz"), ["rodzaje"]),
        "agen": read_table(path("agen"), ["nazwa"]),
        "pol": read_table(path("pol"), ["tu", "rodz", "ser", "pol", "rek", "agent", "sdata",
                                        "przyp", "ink0"]),
        "rata": read_table(path("rata"), ["tu", "rodz", "ser", "pol", "rek", "agent", "sdata",
                                          "kwzap"]),
    }


# ---------------------------------------------------------------------------------------------
# Polish order of names: blanks, then punctuation and symbols, digits, then letters in the Polish
# alphabet; letter case decides only between names that are otherwise equal.

ALPHABET = "aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż"
PUNCTUATION = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$"


def polish_key(text):
    primary, tertiary = [], []
    for ch in text:
        low = ch.lower()
        if low in ALPHABET:
            primary.append(300 + ALPHABET.index(low))
        elif ch.isdigit():
            primary.append(200 + int(ch))
        elif ch in PUNCTUATION:
            primary.append(1 + PUNCTUATION.index(ch))
        else:
            primary.append(1000 + ord(ch))
        tertiary.append(0 if ch == low else 1)
    return (primary, tertiary)


# ---------------------------------------------------------------------------------------------
# The computation


def code_length(grouping):
    return {1: 6, 2: 2, 3: 3}[grouping]


def groups(agency, grouping, companies):
    """The group list xx: (code, label, comparison label) in name order."""
    table, field = {1: ("rodz", "rodzaje"), 2: ("agen", "nazwa"), 3: ("tub", "nazwa1")}[grouping]
    names = list(agency[table][field])
    restricting = [c for c in companies] if grouping == 3 and companies else []
    if restricting:
        names = [n for n in names if any(n.startswith(c) for c in restricting)]
    else:
        names = [n for n in names if "*" not in n]
    names.sort(key=polish_key)
    length = code_length(grouping)
    out = []
    for n in names:
        code = n[:length]
        label = {1: n[:30], 2: n[:20], 3: n[:3]}[grouping]
        out.append((code, label, code if grouping == 1 else label))
    return out


def in_period(frame, period, companies):
    lo, hi = period
    mask = frame["sdata"].map(lambda d: d is not None and lo <= d <= hi)
    if companies:
        mask &= frame["tu"].map(lambda t: any(t.startswith(c) for c in companies))
    return frame[mask]


def key(frame):
    return frame["tu"] + frame["rodz"] + frame["ser"] + frame["pol"] + frame["rek"]


def period_rows(agency, measure, period, companies, with_date=True):
    """The period table with the columns the figures read: code fields, sdata, przyp, ink0."""
    pol = in_period(agency["pol"], period, companies)
    if measure == 2:
        merged = pol.drop_duplicates(subset=["tu", "ser", "pol"], keep="first")
        rows = merged[["tu", "rodz", "agent", "sdata"]].copy()
        rows["przyp"] = 0.0
        rows["ink0"] = 0.0
        return rows
    rows = pol[["tu", "rodz", "agent", "sdata", "przyp", "ink0"]].copy()
    if measure == 1:
        return rows
    # The correction: each policy row loses what its instalments paid outside the period.
    rata = agency["rata"]
    lo, hi = period
    outside = rata[rata["sdata"].map(lambda d: d is None or d < lo or d > hi)]
    lost = outside.assign(k=key(outside)).groupby("k")["kwzap"].sum()
    rows["ink0"] = rows["ink0"] - key(pol).map(lost).fillna(0.0)
    # The period's instalments are collection rows of their own.
    paid = in_period(rata, period, companies)
    extra = paid[["tu", "rodz", "agent", "sdata"]].copy()
    extra["przyp"] = 0.0
    extra["ink0"] = paid["kwzap"]
    return pd.concat([rows, extra], ignore_index=True)


def cents(series):
    return (series * 100).round().astype("int64")


def figures(rows, grouping, measure, split, month_of=None, months=1):
    """Per group code: a dict (part, month) -> (premium cents, collection cents, count)."""
    field = {1: "rodz", 2: "agent", 3: "tu"}[grouping]
    frame = pd.DataFrame({
        "code": rows[field].str[:code_length(grouping)],
        "part": (~rows["rodz"].str.match(r"^(10|20)")).astype(int) if split else 0,
        "month": rows["sdata"].map(month_of) if month_of else 0,
        "p": cents(rows["przyp"]),
        "k": cents(rows["ink0"]),
    })
    frame = frame[(frame["month"] >= 0) & (frame["month"] < months)]
    summed = frame.groupby(["code", "part", "month"]).agg(p=("p", "sum"), k=("k", "sum"),
                                                           n=("p", "size"))
    out = {}
    for (code, part, month), r in summed.iterrows():
        out.setdefault(code, {})[(part, month)] = (int(r["p"]), int(r["k"]), int(r["n"]))
    return out


def figure(sums, code, part, month, what):
    p, k, n = sums.get(code, {}).get((part, month), (0, 0, 0))
    return {"p": p / 100, "k": k / 100, "n": n}[what]


def whole(amount):
    """Rounded half away from zero, from an exact amount in cents."""
    c = round(amount * 100)
    return (c + 50) // 100 if c >= 0 else -((-c + 50) // 100)


def per_period(measure, split):
    parts = [0, 1] if split else [0]
    what = {1: ["p"], 2: ["n"], 3: ["p", "k"], 4: ["k"]}[measure]
    return [(part, w) for part in parts for w in what]


def month_count(lo, hi):
    return (hi.year - lo.year) * 12 + hi.month - lo.month + 1


def compute(agency, case):
    name, grouping, measure, split, months, compare, companies = case
    xx = groups(agency, grouping, companies)
    if months:
        lo, hi = FIRST
        m = month_count(lo, hi)
        base = lo.year * 12 + lo.month - 1
        rows = period_rows(agency, measure, FIRST, companies)
        sums = figures(rows, grouping, measure, split,
                       lambda d: d.year * 12 + d.month - 1 - base if d else -1, m)
        halves = [(0, "p"), (0, "k")] if measure == 3 else (
            [(0, None), (1, None)] if split else [(0, None)])
        default = {1: "p", 2: "n", 4: "k"}.get(measure)
        columns = []
        for i in range(len(halves) * m):
            if measure == 2 and not (split and i == 0):
                columns.append(2)
            else:
                columns.append(0)
        table = []
        for code, label, _ in xx:
            values = []
            for part, what in halves:
                for k in range(m):
                    v = figure(sums, code, part, k, what or default)
                    values.append(v if measure == 2 else whole(v))
            table.append((values, label))
        return columns, table
    layout = per_period(measure, split)
    first = figures(period_rows(agency, measure, FIRST, companies), grouping, measure, split)
    periods = [first]
    if compare:
        periods.append(figures(period_rows(agency, measure, SECOND, companies), grouping,
                               measure, split))
    columns = [2] * (len(layout) * len(periods))
    table = []
    for code, label, compare_label in xx:
        values = [figure(s, code, part, 0, what) for s in periods for part, what in layout]
        table.append((values, compare_label if compare else label))
    return columns, table


def csv(columns, table):
    head = ["Chart%d" % (i + 1) for i in range(len(columns))]
    lines = [";".join(head + ["Legend", "Detach", "Color", "Hide_Slice"])]
    for values, label in table:
        fields = ["%.*f" % (d, v) for d, v in zip(columns, values)]
        lines.append(";".join(fields + [label.rstrip(" "), "F", str(COLOR), "F"]))
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--dane", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--policies", default="1000000")
    parser.add_argument("--seed", default="7")
    parser.add_argument("--repeat", default="3")
    args = parser.parse_args()

    if not os.path.exists(os.path.join(args.dane, "pol.dbf")):
        print("sample agency: %s policies into %s" % (args.policies, args.dane), flush=True)
        subprocess.run([os.path.join(args.bin, "sample-data"), "--out", args.dane, "--policies",
                        args.policies, "--seed", args.seed], check=True,
                       stdout=subprocess.DEVNULL)

    ours, floors = {}, {}
    run = subprocess.run([os.path.join(args.bin, "stats-bench"), "--dane", args.dane, "--out",
                          args.out, "--repeat", args.repeat], check=True, capture_output=True,
                         text=True)
    for line in run.stdout.splitlines():
        name, best, median, floor, ratio = line.split("\t")
        ours[name] = float(median)
        floors[name] = (float(floor), float(ratio))

    started = time.perf_counter()
    agency = read_agency(args.dane)
    load = (time.perf_counter() - started) * 1000
    print("cores: %d; peer reads the tables once in %.0f ms (added to each peer figure below)"
          % (os.cpu_count(), load))
    print("%-32s %10s %10s %8s %12s %10s %8s  %s" % (
        "case", "ours ms", "floor ms", "÷floor", "peer ms", "ratio", "compute", "sales"))
    for name in ours:  # cases without a peer (all years)
        if name not in [c[0] for c in CASES]:
            print("%-32s %10.1f %10.1f %7.2fx" % (name, ours[name], *floors[name]))
    failures = 0
    for case in CASES:
        name = case[0]
        started = time.perf_counter()
        text = csv(*compute(agency, case))
        peer = (time.perf_counter() - started) * 1000
        with open(os.path.join(args.out, name + ".csv"), encoding="utf-8") as f:
            same = f.read() == text
        if not same:
            failures += 1
            with open(os.path.join(args.out, name + ".peer.csv"), "w", encoding="utf-8") as f:
                f.write(text)
        print("%-32s %10.1f %10.1f %7.2fx %12.1f %9.1fx %7.1fx  %s" % (
            name, ours[name], *floors[name], load + peer, (load + peer) / ours[name],
            peer / ours[name],
            "equal" if same else "DIFFERENT (see %s.peer.csv)" % name), flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
