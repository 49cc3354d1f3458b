#!/usr/bin/env python3
"""Every output of every listing of a sample, written into a folder, and two such folders
compared part by part: to show that a faster build writes the same bytes as the one before.

    outputs_snapshot.py write --cli RIDARUD-CLI --dane DIR [--program PDIR] [--szablon NAME]... OUT
    outputs_snapshot.py compare A B

`write` runs ridarud-cli for each template of the program folder (all but "Nowe", or the
ones named) and each output: csv, xlsx, xlsx-prosty, docx, pdf and korespondencja (the new
form letter of the program, its main document, data source and letters), on a scratch copy
of the data folder made of links, so the working copy yy goes there and is kept too. An
output the program refuses (exit 2) is kept as its message. `compare` unzips the workbooks
and the Word files and compares them part by part, and a PDF object by object with its streams
inflated (how they are deflated and where the objects lie is the container's, as the zip is
the workbook's); the times a file carries of its making
(the workbook's creation and change times, the PDF's creation date, the date in a table's
header) are left out, and so is the scratch folder the merge's main document names as its
data source. It prints each difference and ends with 1 when there is one.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

OUTPUTS = ["csv", "xlsx", "xlsx-prosty", "docx", "pdf", "korespondencja"]
EXTENSION = {"csv": "csv", "xlsx": "xlsx", "xlsx-prosty": "xlsx", "docx": "docx", "pdf": "pdf",
             "korespondencja": "docx"}
ZIPPED = (".xlsx", ".docx")


def template_titles(program):
    from dbfread import DBF

    path = os.path.join(program, "szablon.dbf")
    try:
        table = list(DBF(path))
    except (UnicodeDecodeError, LookupError):
        table = list(DBF(path, encoding="cp1250"))
    return [r["TYTUL"].strip() for r in table
            if r["TYTUL"].strip() != "Nowe" and (r.get("DD") or "").strip()]


def slug(title):
    return re.sub(r"[^0-9A-Za-z]+", "_", title).strip("_") or "szablon"


def scratch_copy(data, program, into):
    """The data folder's tables linked and its program folder copied into `into`."""
    dane = os.path.join(into, "dane")
    os.makedirs(os.path.join(dane, "program"))
    for name in os.listdir(data):
        path = os.path.join(data, name)
        if os.path.isfile(path) and os.path.splitext(name)[0].lower() != "yy":
            os.symlink(os.path.abspath(path), os.path.join(dane, name))
    for name in os.listdir(program):
        path = os.path.join(program, name)
        if os.path.isfile(path):
            shutil.copy2(path, os.path.join(dane, "program", name))
    return dane


def write(args):
    program = args.program or os.path.join(args.dane, "program")
    titles = args.szablon or template_titles(program)
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".snapshot-", dir=args.out)
    try:
        dane = scratch_copy(args.dane, program, work)
        for title in titles:
            folder = os.path.join(args.out, slug(title))
            os.makedirs(folder, exist_ok=True)
            for output in OUTPUTS:
                target = os.path.join(folder, output + "." + EXTENSION[output])
                for stale in (target, target + ".refused"):
                    if os.path.exists(stale):
                        os.remove(stale)
                for leftover in ("yy.dbf", "yy.fpt"):
                    if os.path.exists(os.path.join(dane, leftover)):
                        os.remove(os.path.join(dane, leftover))
                temp = os.path.join(work, "tmp")
                os.makedirs(temp, exist_ok=True)
                run = subprocess.run(
                    [args.cli, "--program", os.path.join(dane, "program"), "--dane", dane,
                     "--szablon", title, "--wyjscie", output, "--plik", target],
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                    env=dict(os.environ, QT_QPA_PLATFORM="offscreen", TEMP=temp))
                if run.returncode == 2:
                    with open(target + ".refused", "wb") as f:
                        f.write(run.stderr)
                    continue
                if run.returncode != 0:
                    sys.exit("%s, %s: ridarud-cli ended with %d\n%s" % (
                        title, output, run.returncode, run.stderr.decode(errors="replace")))
                # What the output leaves besides the file: the working copy, the merge's new
                # main document (beside the letters) and its data source (in TEMP).
                kept = [("yy.dbf", os.path.join(dane, "yy.dbf")),
                        ("yy.fpt", os.path.join(dane, "yy.fpt"))]
                if output == "korespondencja":
                    kept += [("korespondencja.docx",
                              os.path.join(folder, output + " - list seryjny.docx")),
                             ("yy.csv", os.path.join(temp, "yy.csv"))]
                for name, path in kept:
                    if os.path.exists(path):
                        shutil.copyfile(path, os.path.join(folder, output + "." + name))
                main = os.path.join(folder, output + " - list seryjny.docx")
                if os.path.exists(main):
                    os.remove(main)
            print("%s: %s" % (title, folder))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# The times a file carries of its own making, left out of the comparison.
MASKS = [
    (re.compile(rb"(<dcterms:(?:created|modified)[^>]*>)[^<]*(</dcterms:)"), rb"\1-\2"),
    (re.compile(rb"(/(?:CreationDate|ModDate) \(D:)[0-9Z+\-']*(\))"), rb"\1-\2"),
    # The merge's main document names its data source by the scratch folder it was made in.
    (re.compile(rb"[^\"'<> ]*\.snapshot-[0-9A-Za-z_]+"), rb"SCRATCH"),
]


def masked(name, data):
    if name.lower().endswith(".dbf") and len(data) >= 4:
        return data[:1] + b"\0\0\0" + data[4:]  # the header's date of the last change
    for pattern, replacement in MASKS:
        data = pattern.sub(replacement, data)
    return data


def parts(path):
    with zipfile.ZipFile(path) as z:
        return {i.filename: z.read(i.filename) for i in z.infolist()}


PDF_OBJECT = re.compile(rb"(\d+) 0 obj\n(.*?)\nendobj\n", re.S)
PDF_STREAM = re.compile(rb"^(.*?)stream\n(.*)\nendstream$", re.S)


def pdf_objects(data):
    """A PDF's objects by number, each stream inflated and its length left out, and its trailer
    without the offset of the cross-reference table."""
    out = {}
    for m in PDF_OBJECT.finditer(data):
        body = m.group(2)
        stream = PDF_STREAM.match(body)
        if stream:
            head, raw = stream.group(1), stream.group(2)
            if b"/FlateDecode" in head:
                try:
                    raw = zlib.decompress(raw)
                except zlib.error:
                    raw = b"(not inflated) " + raw
            body = re.sub(rb"/Length \d+", b"/Length -", head) + b"stream\n" + raw
        out["object %s" % m.group(1).decode()] = body
    trailer = data.rfind(b"trailer")
    out["trailer"] = data[trailer:data.find(b"startxref", trailer)] if trailer >= 0 else b""
    out["header"] = data[:data.find(b"\n")]
    return out


def first_difference(a, b):
    n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    return "at byte %d (%d and %d bytes): %r / %r" % (
        n, len(a), len(b), a[max(0, n - 30):n + 30], b[max(0, n - 30):n + 30])


def files_in(root):
    out = set()
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".snapshot-")]
        out.update(os.path.relpath(os.path.join(folder, f), root) for f in files)
    return out


def differ(name, a, b):
    """Where the bytes differ once the times of making are left out; None when they do not."""
    if a == b:
        return None
    x, y = masked(name, a), masked(name, b)
    return None if x == y else first_difference(x, y)


def part_differences(name, pa, pb, args, label, masked_as):
    """The parts of a file only in one of its two copies, and those that differ; a part is
    named by label(part) and its times of making are left out as a file named masked_as(part)
    has them."""
    out = []
    for part in sorted(set(pa) ^ set(pb)):
        out.append("%s: %s only in %s" % (name, label(part), args.a if part in pa else args.b))
    for part in sorted(set(pa) & set(pb)):
        where = differ(masked_as(part), pa[part], pb[part])
        if where:
            out.append("%s: %s differs %s" % (name, label(part), where))
    return out


def compare(args):
    a_files, b_files = files_in(args.a), files_in(args.b)
    differences = []
    for name in sorted(a_files ^ b_files):
        differences.append("%s: only in %s" % (name, args.a if name in a_files else args.b))
    for name in sorted(a_files & b_files):
        with open(os.path.join(args.a, name), "rb") as f:
            a = f.read()
        with open(os.path.join(args.b, name), "rb") as f:
            b = f.read()
        if a == b:
            continue
        if name.lower().endswith(ZIPPED):
            differences += part_differences(
                name, parts(os.path.join(args.a, name)), parts(os.path.join(args.b, name)), args,
                lambda part: "part " + part, lambda part: part)
        elif name.lower().endswith(".pdf"):
            differences += part_differences(name, pdf_objects(a), pdf_objects(b), args,
                                            lambda part: part, lambda part: name)
        else:
            where = differ(name, a, b)
            if where:
                differences.append("%s: differs %s" % (name, where))
    for d in differences:
        print(d)
    print("%d files compared, %d differences" % (len(a_files & b_files), len(differences)))
    return 1 if differences else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    w = sub.add_parser("write")
    w.add_argument("--cli", required=True)
    w.add_argument("--dane", required=True)
    w.add_argument("--program")
    w.add_argument("--szablon", action="append")
    w.add_argument("out")
    c = sub.add_parser("compare")
    c.add_argument("a")
    c.add_argument("b")
    args = parser.parse_args()
    if args.command == "write":
        write(args)
        return 0
    return compare(args)


if __name__ == "__main__":
    sys.exit(main())
