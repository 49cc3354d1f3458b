"""Reads a written xlsx, docx or HTML file back with independent readers and prints what it
holds as JSON, so the C++ tests can check the files without our own writers."""
import json
import re
import sys
from html.parser import HTMLParser


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import get_column_letter

    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    out = {"sheets": book.sheetnames, "cells": {}, "images": [], "widths": {}, "rowFonts": {}}
    sheet = book.worksheets[0]
    values = cached.worksheets[0]
    out["gridlines"] = sheet.sheet_view.showGridLines is not False
    for row in sheet.iter_rows():
        for cell in row:
            if (cell.value is None and cell.number_format == "General" and not cell.font.b
                    and cell.font.sz in (None, 11)):
                continue
            value = cell.value
            if hasattr(value, "isoformat"):
                value = value.isoformat()
            out["cells"][cell.coordinate] = {
                "value": value,
                "cached": values[cell.coordinate].value if cell.data_type == "f" else None,
                "type": cell.data_type,
                "bold": bool(cell.font.b),
                "size": cell.font.sz,
                "format": cell.number_format,
            }
    for image in sheet._images:
        start = image.anchor._from
        out["images"].append({"anchor": get_column_letter(start.col + 1) + str(start.row + 1)})
    for letter, dim in sheet.column_dimensions.items():
        if dim.width:
            out["widths"][letter] = dim.width
    for number, dim in sheet.row_dimensions.items():
        if dim.s:
            font = book._fonts[book._cell_styles[dim.s].fontId]
            out["rowFonts"][str(number)] = {"bold": bool(font.b), "size": font.sz}
    return out


W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def read_docx(path):
    import docx

    document = docx.Document(path)
    body = document.element.body
    out = {"blocks": [], "paragraphs": [], "tables": [], "pictures": [], "fields": [], "pageBreaks": 0}
    for child in body.iterchildren():
        tag = child.tag.replace(W, "")
        if tag in ("p", "tbl"):
            out["blocks"].append(tag)
    for paragraph in document.paragraphs:
        out["paragraphs"].append({
            "text": paragraph.text,
            # python-docx leaves out runs inside w:fldSimple; every w:t of the paragraph.
            "allText": "".join(t.text or "" for t in paragraph._p.iter(f"{W}t")),
            "alignment": str(paragraph.alignment) if paragraph.alignment is not None else None,
            "bold": [bool(run.bold) for run in paragraph.runs],
        })
    for table in document.tables:
        rows = [[cell.text for cell in row.cells] for row in table.rows]
        shading = []
        for cell in table.rows[0].cells:
            shd = cell._tc.find(f"{W}tcPr/{W}shd")
            shading.append(shd.get(f"{W}val") if shd is not None else None)
        shaded = [i for i, row in enumerate(table.rows)
                  if any(cell._tc.find(f"{W}tcPr/{W}shd") is not None for cell in row.cells)]
        # Widths in twentieths of a point (python-docx gives EMU), none when left to Word.
        widths = [round(col.width / 635) if col.width is not None else None
                  for col in table.columns]
        alignments = [str(cell.paragraphs[0].alignment) if cell.paragraphs[0].alignment is not None
                      else None for cell in table.rows[-1].cells]
        out["tables"].append({"rows": rows, "headingShading": shading, "shadedRows": shaded,
                              "columnWidths": widths, "lastRowAlignments": alignments})
    section = document.sections[0]
    if section.page_width is not None and section.page_height is not None:
        out["landscape"] = section.page_width > section.page_height
        out["textWidth"] = round(
            (section.page_width - (section.left_margin or 0) - (section.right_margin or 0)) / 635)
    for shape in document.inline_shapes:
        blip = shape._inline.graphic.graphicData.pic.blipFill.blip
        part = document.part.related_parts[blip.embed]
        out["pictures"].append({"width": shape.width, "height": shape.height,
                                "contentType": part.content_type, "bytes": len(part.blob)})
    for simple in body.iter(f"{W}fldSimple"):
        out["fields"].append({"form": "simple", "instr": simple.get(f"{W}instr").strip()})
    for instr in body.iter(f"{W}instrText"):
        out["fields"].append({"form": "complex", "instr": instr.text.strip()})
    merge = document.settings.element.find(f"{W}mailMerge")
    if merge is not None:
        def val(name):
            e = merge.find(f"{W}{name}")
            return e.get(f"{W}val") if e is not None else None
        from docx.opc.constants import RELATIONSHIP_TYPE as RT
        settings_part = document.part.part_related_by(RT.SETTINGS)
        sources = [rel.target_ref for rel in settings_part.rels.values()
                   if rel.reltype.endswith("/mailMergeSource")]
        out["mailMerge"] = {"mainDocumentType": val("mainDocumentType"),
                            "dataType": val("dataType"), "query": val("query"),
                            "sources": sources}
    for br in body.iter(f"{W}br"):
        if br.get(f"{W}type") == "page":
            out["pageBreaks"] += 1
    return out


class HtmlReader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = {"title": "", "charset": None, "styles": "", "headings": [], "tables": [],
                    "images": [], "paragraphs": 0, "bodyStyle": None}
        self.stack = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.stack.append(tag)
        if tag == "meta":
            content = attrs.get("content", "")
            match = re.search(r"charset=([\w-]+)", content)
            if match:
                self.out["charset"] = match.group(1)
            if "charset" in attrs:
                self.out["charset"] = attrs["charset"]
            self.stack.pop()
        elif tag == "body":
            self.out["bodyStyle"] = attrs.get("style")
        elif tag == "h1":
            self.out["headings"].append({"text": "", "attrs": attrs})
        elif tag == "p":
            self.out["paragraphs"] += 1
        elif tag == "table":
            self.out["tables"].append({"attrs": attrs, "rows": []})
        elif tag == "tr":
            self.out["tables"][-1]["rows"].append([])
        elif tag in ("td", "th"):
            self.cell = {"tag": tag, "text": "", "attrs": attrs}
            self.out["tables"][-1]["rows"][-1].append(self.cell)
        elif tag == "img":
            self.out["images"].append(attrs)
            self.stack.pop()

    def handle_endtag(self, tag):
        while self.stack:
            if self.stack.pop() == tag:
                break
        if tag in ("td", "th"):
            self.cell = None

    def handle_data(self, data):
        where = self.stack[-1] if self.stack else None
        if where == "title":
            self.out["title"] += data
        elif where == "style":
            self.out["styles"] += data
        elif where == "h1" or "h1" in self.stack:
            self.out["headings"][-1]["text"] += data
        elif self.cell is not None:
            self.cell["text"] += data


def read_html(path):
    raw = open(path, "rb").read()
    declared = re.search(rb"charset=\"?([\w-]+)", raw)
    encoding = declared.group(1).decode("ascii") if declared else "utf-8"
    reader = HtmlReader()
    reader.feed(raw.decode(encoding))
    reader.out["encodingUsed"] = encoding
    return reader.out


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    reader = {"xlsx": read_xlsx, "docx": read_docx, "html": read_html}[kind]
    json.dump(reader(path), sys.stdout, ensure_ascii=False, default=str)
