#!/usr/bin/env python3
"""Generates a small sample agency and checks that every table of it reads the same through
our reader (dbf-dump) and through dbfread, an independent DBF reader (Debian python3-dbfread).

dbfread hides deleted rows as we do (they are only in table.deleted), trims trailing blanks of
text and gives None for empty dates, blank numbers and empty memos; the comparison maps those
forms onto ours and checks that our text keeps its stored width."""

import argparse
import json
import pathlib
import shutil
import subprocess
import sys

from dbfread import DBF

AGENCY = ["tub", "rodz", "agen", "pol", "rata", "kl", "poj", "obiekty", "wsp", "znizki"]
PROGRAM = ["kls", "pols", "ratas", "obiektys", "pojs", "wsps", "znizkis", "dane_ex",
           "szablon", "sciezka"]


class Mismatch(Exception):
    pass


def same_value(ftype, length, ours, theirs):
    if ftype == "C":
        if not isinstance(ours, str) or len(ours) != length:
            return False
        return ours.rstrip(" \0") == theirs
    if ftype in ("N", "F"):
        if theirs is None or ours is None:
            return theirs is None and ours is None
        return isinstance(ours, (int, float)) and float(theirs) == ours
    if ftype == "D":
        return ours == ("" if theirs is None else theirs.isoformat())
    if ftype == "L":
        return ours == theirs
    if ftype == "M":
        return ours == ("" if theirs is None else theirs)
    raise Mismatch(f"field type {ftype} not covered by the check")


def compare(path, dump):
    out = subprocess.run([dump, str(path)], check=True, capture_output=True).stdout
    ours = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    table = DBF(str(path), encoding="cp1250", ignore_missing_memofile=False,
                char_decode_errors="strict")
    theirs = list(table)
    deleted = len(list(table.deleted))
    fields = [(f.name, f.type, f.length) for f in table.fields]

    if len(ours) != len(theirs):
        raise Mismatch(f"{path.name}: {len(ours)} live rows here, {len(theirs)} in dbfread")
    if len(ours) + deleted != table.header.numrecords:
        raise Mismatch(f"{path.name}: {len(ours)} live + {deleted} deleted rows, "
                       f"header says {table.header.numrecords}")
    memos = 0
    previous = -1
    for row, (a, b) in enumerate(zip(ours, theirs)):
        if list(a.keys())[1:] != [name for name, _, _ in fields]:
            raise Mismatch(f"{path.name}: field names differ: {list(a.keys())[1:]}")
        if not previous < a["#"] < table.header.numrecords:
            raise Mismatch(f"{path.name}: record position {a['#']} out of order")
        previous = a["#"]
        for name, ftype, length in fields:
            if not same_value(ftype, length, a[name], b[name]):
                raise Mismatch(f"{path.name} row {row} field {name}: ours {a[name]!r}, "
                               f"dbfread {b[name]!r}")
            if ftype == "M" and b[name]:
                memos += 1
    return len(ours), deleted, memos


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sample-data", required=True)
    ap.add_argument("--dump", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--policies", default="400")
    ap.add_argument("--seed", default="5")
    args = ap.parse_args()

    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    data, program = work / "agencja", work / "program"
    subprocess.run([args.sample_data, "--out", str(data), "--program", str(program),
                    "--policies", args.policies, "--seed", args.seed],
                   check=True, stdout=subprocess.DEVNULL)

    failures = 0
    totals = {}
    for folder, names in ((data, AGENCY), (program, PROGRAM)):
        for name in names:
            path = folder / f"{name}.dbf"
            try:
                live, deleted, memos = compare(path, args.dump)
            except Mismatch as e:
                print(f"FAIL {e}")
                failures += 1
                continue
            totals[name] = (live, deleted, memos)
            print(f"ok   {name:10} {live:7} rows, {deleted:4} deleted, {memos:4} memo texts")
    if failures == 0:
        # The check is only worth something if the sample holds what it is meant to test.
        for name in ("pol", "rata"):
            if totals[name][1] == 0:
                print(f"FAIL {name}: no deleted rows to hide")
                failures += 1
        for name in ("pol", "szablon"):
            if totals[name][2] == 0:
                print(f"FAIL {name}: no memo text compared")
                failures += 1
        if any(totals[name][0] == 0 for name in totals):
            print("FAIL a table has no rows to compare")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
