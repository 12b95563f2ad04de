#!/usr/bin/python3
"""Reads an xlsx workbook with openpyxl (and its pictures with zipfile) and prints what the
report tests check as JSON: sheet names, the active sheet, and per sheet its cells (value,
font, fill, border, wrapping, number format), merged ranges, column widths, row heights, last row
and pictures."""
import json
import posixpath
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "r": "http://schemas.openxmlformats.org/package/2006/relationships",
}


def pictures(archive, index):
    rels = f"xl/worksheets/_rels/sheet{index + 1}.xml.rels"
    if rels not in archive.namelist():
        return []
    found = []
    for rel in ET.fromstring(archive.read(rels)).findall("r:Relationship", NS):
        if not rel.get("Type").endswith("/drawing"):
            continue
        drawing = posixpath.normpath(posixpath.join("xl/worksheets", rel.get("Target")))
        root = ET.fromstring(archive.read(drawing))
        for anchor in root:
            start = anchor.find("xdr:from", NS)
            end = anchor.find("xdr:to", NS)
            ext = anchor.find(".//a:xfrm/a:ext", NS)
            found.append({
                "row": int(start.findtext("xdr:row", namespaces=NS)) + 1,
                "column": int(start.findtext("xdr:col", namespaces=NS)) + 1,
                "width": round(int(ext.get("cx")) / 9525),
                "height": round(int(ext.get("cy")) / 9525),
                # Where readers draw its bottom right corner: a cell and pixels into it.
                "toRow": int(end.findtext("xdr:row", namespaces=NS)) + 1,
                "toRowPixels": round(int(end.findtext("xdr:rowOff", namespaces=NS)) / 9525),
                "toColumn": int(end.findtext("xdr:col", namespaces=NS)) + 1,
                "toColumnPixels": round(int(end.findtext("xdr:colOff", namespaces=NS)) / 9525),
            })
    return found


def widths(sheet):
    """Column widths by letter; openpyxl keeps a run of equal columns under its first letter."""
    found = {}
    for dimension in sheet.column_dimensions.values():
        if not dimension.customWidth:
            continue
        for index in range(dimension.min, dimension.max + 1):
            found[openpyxl.utils.get_column_letter(index)] = dimension.width
    return found


def main():
    path = sys.argv[1]
    # A report keeps the ".xls" name of old; openpyxl judges a path by its ending, a stream by content.
    book = openpyxl.load_workbook(open(path, "rb"))
    archive = zipfile.ZipFile(path)
    out = {"sheets": book.sheetnames, "active": book.active.title, "data": {}}
    for index, sheet in enumerate(book.worksheets):
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                filled = cell.fill is not None and cell.fill.patternType == "solid"
                if cell.value is None and not filled:
                    continue
                cells[cell.coordinate] = {
                    "value": "" if cell.value is None else str(cell.value),
                    "type": cell.data_type,
                    "font": cell.font.name,
                    "size": cell.font.sz,
                    "fill": cell.fill.fgColor.rgb if filled else "",
                    "border": cell.border.left.style or "",
                    "wrap": bool(cell.alignment.wrap_text),
                    "numberFormat": cell.number_format,
                }
        out["data"][sheet.title] = {
            "cells": cells,
            "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
            "widths": widths(sheet),
            "heights": {str(k): v.height for k, v in sheet.row_dimensions.items() if v.height is not None},
            "maxRow": sheet.max_row,
            "pictures": pictures(archive, index),
        }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
