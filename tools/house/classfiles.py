#!/usr/bin/env python3
"""Lists game sources not named after the class they extend.

A .cpp file that defines members of classes should be named after the class
it defines most members of, as ClassName.cpp or ClassNameAspect.cpp. A source
with a header of the same name beside it is a module of its own and is not
listed. Run from the repository root; exits 1 when something is listed.
"""
import collections
import os
import re
import sys

SKIP = {"build", "tests", "bench", "fuzz", "tools", "scripts", "platform"}
# Kept under another name, with the reason.
KEEP = {
    "map/layertint/LayerTintData.cpp": "the tint editor writes its replacement under this name",
}
DEFINITION = re.compile(r"^(?:[\w:<>,*&]+[ *&]+)*(?:\w+::)*([A-Z]\w*)::~?[\w=+\-\[\]<>!]+\s*\(", re.M)


def main():
    listed = 0
    for top in sorted(os.listdir(".")):
        if top in SKIP or top.startswith(".") or not os.path.isdir(top):
            continue
        for root, _, files in os.walk(top):
            for name in sorted(files):
                stem, ext = os.path.splitext(name)
                if ext != ".cpp" or os.path.exists(os.path.join(root, stem + ".h")):
                    continue
                path = os.path.join(root, name)
                if path in KEEP:
                    continue
                with open(path, errors="replace") as f:
                    counts = collections.Counter(DEFINITION.findall(f.read()))
                if not counts:
                    continue
                main_class = counts.most_common(1)[0][0]
                if not stem.startswith(main_class):
                    print(f"{path}: defines {main_class} members ({dict(counts)})")
                    listed += 1
    return 1 if listed else 0


if __name__ == "__main__":
    sys.exit(main())
