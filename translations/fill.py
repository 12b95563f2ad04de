#!/usr/bin/env python3
"""Fills the translation files after update.sh: every DAQ_zh.ts entry gets its source text, and
DAQ_en.ts entries get the English of the given tab-separated files (context, Chinese, English).
Prints the English entries still unfinished."""
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

HERE = Path(__file__).resolve().parent


def load_pairs(paths):
    pairs = {}
    for path in paths:
        for line in Path(path).read_text(encoding="utf-8").splitlines():
            if not line.strip():
                continue
            context, source, english = line.split("\t")
            pairs[(context, source.replace("\\n", "\n"))] = english.replace("\\n", "\n")
    return pairs


def fill(ts_path, translate):
    tree = ET.parse(ts_path)
    missing = []
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            if translation.get("type") != "unfinished":
                continue
            text = translate(name, source)
            if text is None:
                missing.append((name, source))
                continue
            translation.text = text
            del translation.attrib["type"]
    body = ET.tostring(tree.getroot(), encoding="unicode")
    ts_path.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n",
                       encoding="utf-8")
    return missing


def main():
    pairs = load_pairs(sys.argv[1:])
    fill(HERE / "DAQ_zh.ts", lambda context, source: source)
    missing = fill(HERE / "DAQ_en.ts", lambda context, source: pairs.get((context, source)))
    for context, source in missing:
        print(f"unfinished: {context}\t{source}")


if __name__ == "__main__":
    main()
