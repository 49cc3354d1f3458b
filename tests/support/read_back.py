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
    out = {"sheets": book.sheetnames, "cells": {}, "images": [], "widths": {}, "rowFonts": {},
           "rowHeights": {}}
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
                "font": cell.font.name,
                "format": cell.number_format,
                "wrap": bool(cell.alignment.wrap_text),
            }
    for image in sheet._images:
        start = image.anchor._from
        out["images"].append({"anchor": get_column_letter(start.col + 1) + str(start.row + 1)})
    for letter, dim in sheet.column_dimensions.items():
        if dim.width:
            out["widths"][letter] = dim.width
    for number, dim in sheet.row_dimensions.items():
        if dim.ht:
            out["rowHeights"][str(number)] = dim.ht
        if dim.s:
            font = book._fonts[book._cell_styles[dim.s].fontId]
            out["rowFonts"][str(number)] = {"bold": bool(font.b), "size": font.sz}
    out["merged"] = sorted(str(r) for r in sheet.merged_cells.ranges)
    setup = sheet.page_setup
    fit = sheet.sheet_properties.pageSetUpPr
    out["pageSetup"] = {
        "orientation": setup.orientation, "paperSize": setup.paperSize,
        "scale": setup.scale, "fitToPage": bool(fit is not None and fit.fitToPage),
        # Absent, both count as one page (the schema's default).
        "fitToWidth": 1 if setup.fitToWidth is None else setup.fitToWidth,
        "fitToHeight": 1 if setup.fitToHeight is None else setup.fitToHeight,
        "printTitleRows": sheet.print_title_rows, "printTitleCols": sheet.print_title_cols,
        "printArea": sheet.print_area, "freezePanes": sheet.freeze_panes,
        "rowBreaks": [b.id for b in sheet.row_breaks.brk],
        "colBreaks": [b.id for b in sheet.col_breaks.brk],
        "pageOrder": setup.pageOrder,
    }
    # The size pictures are drawn at, in EMU, from the drawing part itself.
    import zipfile
    import xml.etree.ElementTree as ET
    with zipfile.ZipFile(path) as z:
        for name in sorted(n for n in z.namelist() if n.startswith("xl/drawings/drawing")):
            root = ET.fromstring(z.read(name))
            for ext in root.iter("{http://schemas.openxmlformats.org/drawingml/2006/main}ext"):
                out.setdefault("pictureExtents", []).append(
                    {"cx": int(ext.get("cx")), "cy": int(ext.get("cy"))})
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
        # Rows kept whole on a page, rows repeated as headings, the sizes the cells' text is set
        # in (points; None for the document's), rows kept with the next.
        def row_has(row, name):
            return row._tr.find(f"{W}trPr/{W}{name}") is not None
        sizes = set()
        for tc in table._tbl.iter(f"{W}tc"):
            for run in tc.iter(f"{W}r"):
                sz = run.find(f"{W}rPr/{W}sz")
                sizes.add(int(sz.get(f"{W}val")) / 2 if sz is not None else None)
        kept = [i for i, row in enumerate(table.rows)
                if any(p.find(f"{W}pPr/{W}keepNext") is not None
                       for p in row._tr.iter(f"{W}p"))]
        out["tables"].append({"rows": rows, "headingShading": shading, "shadedRows": shaded,
                              "columnWidths": widths, "lastRowAlignments": alignments,
                              "cantSplit": [row_has(r, "cantSplit") for r in table.rows],
                              "headerRows": [i for i, r in enumerate(table.rows)
                                             if row_has(r, "tblHeader")],
                              "fontSizes": sorted(sizes, key=lambda v: (v is None, v or 0)),
                              "keptWithNext": kept})
    defaults = document.styles.element.find(f"{W}docDefaults/{W}rPrDefault/{W}rPr")
    fonts = defaults.find(f"{W}rFonts") if defaults is not None else None
    size = defaults.find(f"{W}sz") if defaults is not None else None
    out["defaultFont"] = fonts.get(f"{W}ascii") if fonts is not None else None
    out["defaultSize"] = int(size.get(f"{W}val")) / 2 if size is not None else None
    section = document.sections[0]
    if section.page_width is not None and section.page_height is not None:
        out["landscape"] = section.page_width > section.page_height
        out["textWidth"] = round(
            (section.page_width - (section.left_margin or 0) - (section.right_margin or 0)) / 635)
        out["textHeight"] = round(
            (section.page_height - (section.top_margin or 0) - (section.bottom_margin or 0)) / 635)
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
