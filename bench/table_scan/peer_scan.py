#!/usr/bin/env python3
"""Peer of our table scan: the same selection of pol done the usual Python way, dbfread
reading the records and pandas filtering them, all fields kept.

usage: peer_scan.py POL.DBF FROM TO [COMPANY]   (dates as yyyy-mm-dd)
prints one JSON line: {"count": rows selected, "seconds": time of reading and filtering}"""

import datetime
import json
import sys
import time

import pandas as pd
from dbfread import DBF

CHUNK = 200_000


def main():
    path, first, last = sys.argv[1], sys.argv[2], sys.argv[3]
    company = sys.argv[4] if len(sys.argv) > 4 else None
    first = datetime.date.fromisoformat(first)
    last = datetime.date.fromisoformat(last)

    start = time.perf_counter()
    table = DBF(path, encoding="cp1250", ignore_missing_memofile=False)
    selected = []

    def take(records):
        frame = pd.DataFrame.from_records(records)
        dates = frame["SDATA"]
        mask = dates.notna() & (dates >= first) & (dates <= last)
        if company is not None:
            mask &= frame["TU"].str.startswith(company)
        selected.append(frame[mask])

    records = []
    for record in table:  # deleted records are skipped
        records.append(record)
        if len(records) == CHUNK:
            take(records)
            records = []
    if records:
        take(records)
    result = pd.concat(selected, ignore_index=True) if selected else pd.DataFrame()
    seconds = time.perf_counter() - start
    print(json.dumps({"count": len(result), "seconds": seconds}))


if __name__ == "__main__":
    main()
