#!/usr/bin/env python3
"""Fills the translation files after update.sh: every DAQ_zh.ts entry gets its source text, and
DAQ_en.ts entries get the English of the given tab-separated files (context, Chinese, English),
whether they were finished before or not. An entry counted by a number (numerus) takes one
English form per plural form: a fourth column holds the plural (the third the singular). Prints
the English entries still unfinished."""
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
            context, source, *english = line.split("\t")
            if not 1 <= len(english) <= 2:
                sys.exit(f"{path}: not context, Chinese and one or two English forms: {line}")
            pairs[(context, source.replace("\\n", "\n"))] = [text.replace("\\n", "\n") for text in english]
    return pairs


def put(message, translation, forms):
    """Writes forms into translation; False when their number does not fit the entry."""
    if message.get("numerus") == "yes":
        slots = translation.findall("numerusform")
        if len(forms) == 1:
            forms = forms * len(slots)
        if len(forms) != len(slots):
            return False
        for slot, text in zip(slots, forms):
            slot.text = text
    elif len(forms) == 1:
        translation.text = forms[0]
    else:
        return False
    translation.attrib.pop("type", None)
    return True


def fill(ts_path, translate, only_unfinished):
    tree = ET.parse(ts_path)
    missing = []
    for context in tree.getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            unfinished = translation.get("type") == "unfinished"
            if only_unfinished and not unfinished:
                continue
            forms = translate(name, source)
            if forms is None or not put(message, translation, forms):
                if unfinished:
                    missing.append((name, source))
    body = ET.tostring(tree.getroot(), encoding="unicode")
    ts_path.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n",
                       encoding="utf-8")
    return missing


def main():
    pairs = load_pairs(sys.argv[1:])
    fill(HERE / "DAQ_zh.ts", lambda context, source: [source], True)
    missing = fill(HERE / "DAQ_en.ts", lambda context, source: pairs.get((context, source)), False)
    for context, source in missing:
        print(f"unfinished: {context}\t{source}")


if __name__ == "__main__":
    main()
