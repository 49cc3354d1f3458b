#!/usr/bin/env python3
"""outputs_snapshot.py: two writes of a tiny sample's outputs compare equal, the times of
making are left out, and every other changed byte, part or file is named."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "bench", "big_outputs", "outputs_snapshot.py")


def run(*args):
    p = subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def rezip(path, change):
    """The zip file rewritten with change(parts) applied to its parts (a dict)."""
    with zipfile.ZipFile(path) as z:
        parts = {i.filename: z.read(i.filename) for i in z.infolist()}
    change(parts)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def edit(path, change):
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(change(data))


def sub(pattern, replacement):
    def change(data):
        out, n = re.subn(pattern, replacement, data, count=1)
        assert n == 1, pattern
        return out
    return change


def flip_byte_at(fraction):
    def change(data):
        at = int(len(data) * fraction)
        return data[:at] + bytes([data[at] ^ 0x01]) + data[at + 1:]
    return change


def glyph_changed(content):
    """A page's text operations with the first glyph of its first text another."""
    at = content.find(b"Tm [<")
    if at < 0:
        return content
    at += len(b"Tm [<") + 3
    return content[:at] + (b"1" if content[at:at + 1] != b"1" else b"2") + content[at + 1:]


def deflated_anew(data, change=None):
    """The PDF with every stream deflated again at another level (and its content changed by
    `change`, once), its lengths put right (the objects then lie elsewhere than the
    cross-reference table says)."""
    changed = []

    def redo(m):
        head, raw = m.group(1), m.group(2)
        if b"/FlateDecode" not in head:
            return m.group(0)
        content = zlib.decompress(raw)
        if change and not changed and change(content) != content:
            content = change(content)
            changed.append(True)
        packed = zlib.compress(content, 1)
        head = re.sub(rb"/Length \d+", b"/Length %d" % len(packed), head)
        return head + b"stream\n" + packed + b"\nendstream"
    out, n = re.subn(rb"(<<[^\n]*>>\n)stream\n(.*?)\nendstream", redo, data, flags=re.S)
    assert n > 0 and (changed or not change)
    return out


def in_part(part, change):
    def apply(parts):
        parts[part] = change(parts[part])
    return apply


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--sample-data", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    sample = os.path.join(args.work, "agencja")
    subprocess.run([args.sample_data, "--out", sample, "--policies", "300", "--seed", "4"],
                   check=True, stdout=subprocess.DEVNULL)
    a, b = os.path.join(args.work, "a"), os.path.join(args.work, "b")
    for folder in (a, b):
        code, text = run("write", "--cli", args.cli, "--dane", sample, folder)
        assert code == 0, text
    listing = os.path.join(b, "Raty_nieop_acone")
    assert os.path.isfile(os.path.join(listing, "korespondencja.docx")), os.listdir(listing)

    code, text = run("compare", a, b)
    assert code == 0, "two writes of the same build differ:\n" + text
    assert " 0 differences" in text, text

    # (what is changed, how, whether the comparison must see it, what it names)
    cases = [
        ("the workbook's creation time", "xlsx.xlsx",
         lambda p: rezip(p, in_part("docProps/core.xml", sub(
             rb"(<dcterms:created[^>]*>)[^<]*", rb"\g<1>1999-01-01T00:00:00Z"))), False, None),
        ("the PDF's creation date", "pdf.pdf",
         lambda p: edit(p, sub(rb"/CreationDate \(D:[0-9]{8}", b"/CreationDate (D:19990101")),
         False, None),
        ("the working copy's header date", "pdf.yy.dbf",
         lambda p: edit(p, lambda d: d[:1] + b"\x63\x01\x01" + d[4:]), False, None),
        ("a cell of the formatted sheet", "xlsx.xlsx",
         lambda p: rezip(p, in_part("xl/sharedStrings.xml", flip_byte_at(0.7))), True,
         "xlsx.xlsx: part xl/sharedStrings.xml differs"),
        ("the plain sheet's rows", "xlsx-prosty.xlsx",
         lambda p: rezip(p, in_part("xl/worksheets/sheet1.xml", flip_byte_at(0.8))), True,
         "xlsx-prosty.xlsx: part xl/worksheets/sheet1.xml differs"),
        ("the Word table's text", "docx.docx",
         lambda p: rezip(p, in_part("word/document.xml", flip_byte_at(0.6))), True,
         "docx.docx: part word/document.xml differs"),
        ("a part added to the letters", "korespondencja.docx",
         lambda p: rezip(p, lambda parts: parts.__setitem__("word/extra.xml", b"<x/>")), True,
         "part word/extra.xml only in"),
        ("the PDF's streams deflated at another level", "pdf.pdf",
         lambda p: edit(p, deflated_anew), False, None),
        ("a byte of the PDF's pages", "pdf.pdf", lambda p: edit(p, flip_byte_at(0.5)), True,
         "pdf.pdf: object"),
        ("a glyph of a page, deflated as before", "pdf.pdf",
         lambda p: edit(p, lambda d: deflated_anew(d, glyph_changed)), True, "pdf.pdf: object"),
        ("a byte of the CSV", "csv.csv", lambda p: edit(p, flip_byte_at(0.5)), True,
         "csv.csv: differs at byte"),
        ("a record of the working copy", "korespondencja.yy.dbf",
         lambda p: edit(p, flip_byte_at(0.9)), True, "korespondencja.yy.dbf: differs"),
        ("the merge's data source", "korespondencja.yy.csv",
         lambda p: edit(p, flip_byte_at(0.5)), True, "korespondencja.yy.csv: differs"),
        ("a file gone", "docx.docx", os.remove, True, "docx.docx: only in"),
    ]
    failures = []
    for what, name, change, seen, names in cases:
        tampered = os.path.join(args.work, "tampered")
        shutil.rmtree(tampered, ignore_errors=True)
        shutil.copytree(b, tampered, symlinks=True)
        change(os.path.join(tampered, "Raty_nieop_acone", name))
        code, text = run("compare", a, tampered)
        if code != (1 if seen else 0) or (names and names not in text):
            failures.append("%s (%s): exit %d\n%s" % (what, name, code, text))
    if failures:
        sys.exit("\n".join(failures))
    print("%d cases" % len(cases))


if __name__ == "__main__":
    main()
