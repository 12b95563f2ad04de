#!/usr/bin/env python3
"""Writes a workbook the way other programs do, for the channel-set import to read.

usage: make_xlsx.py OUT OPTIONS-JSON
The options: "cells" {"A1": text or number}; "strings" "shared" (default), "inline" or "rich";
"activeSecond" puts the cells on a second sheet that the workbook opens on, with a decoy first
sheet; "upper" writes the entry names in capitals; "noShared" leaves the shared strings out (then
strings are inline); "bomb" adds a sheet entry that inflates past the reader's cap; "truncate"
cuts the finished file in half; "notZip" writes plain text.
Hostile parts: "sheetTail" {"unit": xml, "count": n} appends the unit n times to the sheet data;
"sheetHead" puts raw text before the worksheet element (a DTD); "sharedTail" n appends n shared
strings of "sharedText" (default "x"); "extraEntries" n adds n small entries; "longName" n adds
an entry whose name is n bytes long."""
import json
import re
import sys
import zipfile
from xml.sax.saxutils import escape

out, options = sys.argv[1], json.loads(sys.argv[2])
if options.get("notZip"):
    open(out, "w").write("Number,Type\n1,热敏电阻\n")
    sys.exit(0)

cells = options.get("cells", {})
mode = "inline" if options.get("noShared") else options.get("strings", "shared")
shared = []


def cell_xml(ref, value):
    if isinstance(value, (int, float)):
        return f'<c r="{ref}"><v>{value}</v></c>'
    if mode == "inline":
        return f'<c r="{ref}" t="inlineStr"><is><t>{escape(value)}</t></is></c>'
    shared.append(value)
    return f'<c r="{ref}" t="s"><v>{len(shared) - 1}</v></c>'


def sheet_xml(sheet_cells):
    rows = {}
    for ref, value in sheet_cells.items():
        row = int(re.sub(r"[A-Z]", "", ref))
        rows.setdefault(row, []).append((ref, value))

    def column(ref):
        letters = re.sub(r"\d", "", ref)
        n = 0
        for ch in letters:
            n = n * 26 + ord(ch) - 64
        return n

    body = "".join(
        f'<row r="{row}">' + "".join(cell_xml(ref, v) for ref, v in sorted(rows[row], key=lambda c: column(c[0])))
        + "</row>" for row in sorted(rows))
    return ('<?xml version="1.0" encoding="UTF-8"?>' + options.get("sheetHead", "") + '<x:worksheet '
            'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<x:sheetData>{body}</x:sheetData></x:worksheet>').replace("<row", "<x:row").replace(
                "</row>", "</x:row>").replace("<c ", "<x:c ").replace("</c>", "</x:c>").replace(
                "<v>", "<x:v>").replace("</v>", "</x:v>").replace("<is>", "<x:is>").replace(
                "</is>", "</x:is>").replace("<t>", "<x:t>").replace("</t>", "</x:t>")


def with_tail(xml):
    tail = options.get("sheetTail")
    if not tail:
        return xml
    return xml.replace("</x:sheetData>", tail["unit"] * tail["count"] + "</x:sheetData>")


sheets = [cells]
if options.get("activeSecond"):
    sheets = [{"A1": "decoy", "A2": "OTHER", "A3": "通道号", "A4": "9"}, cells]
sheet_parts = [sheet_xml(s) for s in sheets]
sheet_parts[-1] = with_tail(sheet_parts[-1])
shared.extend([options.get("sharedText", "x")] * options.get("sharedTail", 0))

shared_part = None
if shared:
    items = []
    for text in shared:
        if mode == "rich" and len(text) > 1:
            half = len(text) // 2
            items.append(f'<si><r><rPr><b/></rPr><t>{escape(text[:half])}</t></r>'
                         f'<r><t xml:space="preserve">{escape(text[half:])}</t></r>'
                         '<rPh sb="0" eb="1"><t>phonetic</t></rPh></si>')
        else:
            items.append(f"<si><t>{escape(text)}</t></si>")
    shared_part = ('<?xml version="1.0" encoding="UTF-8"?><sst '
                   'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' + "".join(items) + "</sst>")

ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
     'xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
active = len(sheets) - 1
workbook = (f'<?xml version="1.0" encoding="UTF-8"?><workbook {ns}><bookViews><workbookView activeTab="{active}"/>'
            '</bookViews><sheets>' + "".join(
                f'<sheet name="S{i + 1}" sheetId="{i + 1}" rel:id="rIdSheet{i + 1}"/>' for i in range(len(sheets)))
            + "</sheets></workbook>")
rel_ns = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
rels = ('<?xml version="1.0" encoding="UTF-8"?><Relationships '
        'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + "".join(
            f'<Relationship Id="rIdSheet{i + 1}" Type="{rel_ns}/worksheet" Target="worksheets/data{i + 1}.xml"/>'
            for i in range(len(sheets))))
if shared_part:
    rels += f'<Relationship Id="rIdS" Type="{rel_ns}/sharedStrings" Target="/xl/strings.xml"/>'
rels += "</Relationships>"

entries = {"[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types '
                                  'xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
           "xl/workbook.xml": workbook, "xl/_rels/workbook.xml.rels": rels}
for i, part in enumerate(sheet_parts):
    entries[f"xl/worksheets/data{i + 1}.xml"] = part
if shared_part:
    entries["xl/strings.xml"] = shared_part
for i in range(options.get("extraEntries", 0)):
    entries[f"xl/media/extra{i}.bin"] = "x"
if options.get("longName"):
    entries["xl/" + "n" * (options["longName"] - 3)] = "x"
if options.get("bomb"):
    padding = " " * (40 * 1024 * 1024)
    entries[f"xl/worksheets/data{len(sheets)}.xml"] = sheet_parts[-1].replace("<x:sheetData>", padding + "<x:sheetData>")

with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in entries.items():
        z.writestr(name.upper() if options.get("upper") else name, text)
if options.get("truncate"):
    data = open(out, "rb").read()
    open(out, "wb").write(data[: len(data) // 2])
