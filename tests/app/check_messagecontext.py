#!/usr/bin/env python3
"""Every translation unit of the build keeps the message context (source file and line of each
log line), whatever the build type: the definition QT_MESSAGELOGCONTEXT is on every compile."""
import json
import sys

commands = json.load(open(sys.argv[1], encoding="utf-8"))
missing = [c["file"] for c in commands
           if "QT_MESSAGELOGCONTEXT" not in (c.get("command") or " ".join(c.get("arguments", [])))]
for name in missing:
    print("no QT_MESSAGELOGCONTEXT:", name)
print(f"{len(commands) - len(missing)} of {len(commands)} compiled with the message context")
sys.exit(1 if missing or not commands else 0)
