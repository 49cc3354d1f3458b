#!/usr/bin/env python3
"""Peer of the listing benchmark: the same listing done the usual Python way, dbfread reading
the tables and pandas filtering, joining, ordering and removing repeated rows.

The listing: clients of a town with the policies they bought from a date on; the fields are
looked up by their descriptions in the program's dane_ex, as ridarud does.

usage: peer_listing.py DATA_FOLDER TOWN FROM OUT.CSV      (FROM as yyyy-mm-dd)
writes the listing as ridarud-cli writes CSV."""

import datetime
import os
import sys

import pandas as pd
from dbfread import DBF

FIELDS = ["Nazwisko klienta", "Imię klienta", "Miejscowość", "Numer polisy",
          "Data sprzedaży polisy", "Przypis"]
ORDER = ["tu", "ser", "pol", "rodz", "rek"]
CHUNK = 200_000


def table(folder, name):
    for entry in os.listdir(folder):
        if entry.lower() == name + ".dbf":
            return DBF(os.path.join(folder, entry), encoding="cp1250", lowernames=True,
                       ignore_missing_memofile=True)
    raise SystemExit(f"no table {name} in {folder}")


def frame(dbf, columns, keep):
    """The live records of a table with the columns given, those for which keep(frame) holds,
    numbered in file order."""
    parts, chunk, n = [], [], 0
    def flush():
        f = pd.DataFrame.from_records(chunk, columns=columns)
        f["_row"] = range(n - len(chunk), n)
        parts.append(f[keep(f)])
    for record in dbf:  # deleted records are skipped
        chunk.append([record[c] for c in columns])
        n += 1
        if len(chunk) == CHUNK:
            flush()
            chunk = []
    if chunk:
        flush()
    return pd.concat(parts, ignore_index=True)


# Polish alphabetical order, as the listing orders the policy fields: blanks first, then
# punctuation, digits and letters, Ą after A, Ł after L and so on; case decides last
# (small letters first).
ALPHABET = "AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ"
LETTER_RANK = {c: i for i, c in enumerate(ALPHABET)}


def polish_key(text):
    primary, case = [], []
    for c in text:
        up = c.upper()
        if c == " ":
            primary.append(0)
        elif c.isdigit():
            primary.append(2000 + int(c))
        elif up in LETTER_RANK:
            primary.append(3000 + LETTER_RANK[up])
        else:
            primary.append(1 + ord(c) if ord(c) < 1000 else 4000 + ord(c))
        case.append(1 if c != c.lower() else 0)
    return (tuple(primary), tuple(case))


def csv_field(text):
    if any(c in text for c in ';"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    folder, town, first, out = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    first = datetime.date.fromisoformat(first)

    dane_ex = {r["opis"].strip(): r for r in table(os.path.join(folder, "program"), "dane_ex")}
    entries = [dane_ex[d] for d in FIELDS]
    by_table = {}
    for e in entries:
        by_table.setdefault(e["baza"].strip(), []).append(e["pole"].strip().lower())

    kl_cols = sorted(set(by_table.get("kl", [])) | {"nrkl", "miasto"})
    pol_cols = sorted(set(by_table.get("pol", [])) | {"nrkl", "sdata"} | set(ORDER))
    # Text "=" is a prefix comparison; a date before the bound, or an empty one, fails.
    kl = frame(table(folder, "kl"), kl_cols, lambda f: f["miasto"].str.startswith(town))
    pol = frame(table(folder, "pol"), pol_cols,
                lambda f: f["sdata"].map(lambda d: d is not None and d >= first))
    rows = kl.merge(pol, on="nrkl", suffixes=("_kl", "_pol"))
    for column in ORDER:
        rows["_k_" + column] = rows[column].map(polish_key)
    rows = rows.sort_values(["_k_" + c for c in ORDER] + ["_row_kl", "_row_pol"],
                            kind="mergesort")

    names = []
    for e in entries:
        column = e["pole"].strip().lower()
        names.append(column if column in rows.columns else column + "_" + e["baza"].strip())
    listing = rows[names].drop_duplicates(keep="first")

    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(";".join(csv_field(e["opis"].strip()[:20].strip()) for e in entries) + "\n")
        for values in listing.itertuples(index=False):
            cells = []
            for e, v in zip(entries, values):
                kind = e["typ_pola"].strip()
                if v is None or (isinstance(v, float) and pd.isna(v)):
                    cells.append("")
                elif kind == "N":
                    cells.append(f"{v:.{int(e['dec'].strip() or 0)}f}")
                elif kind == "D":
                    cells.append(v.strftime("%d-%m-%Y"))
                else:
                    cells.append(csv_field(str(v).rstrip()))
            f.write(";".join(cells) + "\n")


if __name__ == "__main__":
    main()
