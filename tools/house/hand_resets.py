#!/usr/bin/env python3
"""Fixtures that still undo loading by hand.

Looks through tests/ and bench/ for the bodies of TearDown, TearDownTestSuite,
Unload() and destructors, and counts in each the calls X::Reset/Shutdown/
Clear/Init(...) and the writes X::field = ... or X::State() = ... (a class
name, then a member or the manager's state).
The one-call unloads (WorldReset::Unload, BootUnload::*) are not counted.

usage: tools/house/hand_resets.py [ROOT] [--list]
prints: files with any such call, files with 3 or more, total calls, the
fixture set-ups (SetUp, SetUpTestSuite) with the Class::Fn calls they make,
and the X::State() = ... writes anywhere in the files (a row's hand reset)
"""
import os
import re
import sys

DIRS = ["tests", "bench"]
EXTS = (".h", ".hpp", ".cpp", ".cc")
BODY = re.compile(r"(?:\bTearDown\s*\(\s*\)|\bTearDownTestSuite\s*\(\s*\)|\bUnload\s*\(\s*\)|~\w+\s*\(\s*\))"
                  r"[^;{]*\{")
CALL = re.compile(r"\b([A-Z]\w*)::(?:Reset|Shutdown|Clear|Init)\w*\s*\(")
WRITE = re.compile(r"\b([A-Z]\w*)::(\w+)(?:\(\))?\s*=[^=]")
SKIP = {"WorldReset", "BootUnload"}


# A manager's whole state overwritten anywhere in a test (a row's reset).
STATE_WRITE = re.compile(r"\b[A-Z]\w*::State\(\)\s*=[^=]")
SETUP = re.compile(r"\b(?:SetUp|SetUpTestSuite)\s*\(\s*\)[^;{]*\{")
SETUP_CALL = re.compile(r"\b([A-Z]\w*)::[A-Z]\w*\s*\(")


def bodies(text, rx=BODY):
    for m in rx.finditer(text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield text[m.end():i - 1]


def count(text):
    n = 0
    for body in bodies(text):
        for rx in (CALL, WRITE):
            n += sum(1 for c in rx.finditer(body) if c.group(1) not in SKIP)
    return n


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..")
    rows = []
    setups = setup_calls = state_writes = 0
    for top in DIRS:
        for d, dn, fn in os.walk(os.path.join(root, top)):
            dn.sort()
            for f in sorted(fn):
                if f.endswith(EXTS):
                    path = os.path.join(d, f)
                    with open(path, encoding="utf-8", errors="replace") as fh:
                        text = fh.read()
                    n = count(text)
                    state_writes += len(STATE_WRITE.findall(text))
                    for body in bodies(text, SETUP):
                        setups += 1
                        setup_calls += sum(1 for c in SETUP_CALL.finditer(body) if c.group(1) not in SKIP)
                    if n:
                        rows.append((n, os.path.relpath(path, root)))
    if "--list" in argv:
        for n, p in sorted(rows, reverse=True):
            print(f"{n:4d} {p}")
    print(f"files with hand resets: {len(rows)}")
    print(f"files with 3 or more:   {sum(1 for n, _ in rows if n >= 3)}")
    print(f"calls in all:           {sum(n for n, _ in rows)}")
    print(f"fixture set-ups:        {setups}, making {setup_calls} Class::Fn calls")
    print(f"X::State() = ... writes anywhere in tests and bench: {state_writes}")


if __name__ == "__main__":
    main(sys.argv[1:])
