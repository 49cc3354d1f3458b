#!/usr/bin/env python3
"""Peer of the sheets: openpyxl in write-only mode turning a listing's CSV into xlsx.

    peer_openpyxl.py CSV OUT.xlsx TYPES

TYPES holds a letter per column as the listing's fields have them: N numbers, D dates
(dd-mm-yyyy), anything else text. The heading line stays text; lines past the 1,048,576 rows
a sheet holds are left out.
"""
import csv
import datetime
import sys

from openpyxl import Workbook

SHEET_ROWS = 1048576


def cell(text, kind):
    if not text:
        return None
    if kind == "N":
        try:
            return float(text)
        except ValueError:
            return text
    if kind == "D" and len(text) == 10:
        try:
            return datetime.datetime.strptime(text, "%d-%m-%Y").date()
        except ValueError:
            return text
    return text


def main():
    source, target, types = sys.argv[1], sys.argv[2], sys.argv[3]
    book = Workbook(write_only=True)
    sheet = book.create_sheet()
    with open(source, newline="", encoding="utf-8") as f:
        rows = csv.reader(f, delimiter=";", quotechar='"')
        sheet.append(next(rows))
        for n, row in enumerate(rows, start=2):
            if n > SHEET_ROWS:
                break
            sheet.append([cell(v, types[i] if i < len(types) else "C") for i, v in enumerate(row)])
    book.save(target)


if __name__ == "__main__":
    main()
