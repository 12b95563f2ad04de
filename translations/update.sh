#!/usr/bin/env bash
# Brings DAQ_zh.ts and DAQ_en.ts up to date with the texts of every source folder and form.
# New texts arrive unfinished: translate them in DAQ_en.ts (Qt Linguist, by hand, or with fill.py
# from a tab-separated list of context, Chinese and English); fill.py also gives each entry of
# DAQ_zh.ts its source text. The build compiles both into DAQ_zh.qm and DAQ_en.qm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
folders=()
for dir in instrument store drivers devicemanagement projects calibration reports app forms; do
  [ -d "$dir" ] && folders+=("$dir")
done
lupdate -locations none -no-obsolete "${folders[@]}" -ts translations/DAQ_zh.ts translations/DAQ_en.ts
