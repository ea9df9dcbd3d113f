#!/usr/bin/env python3
"""Figures on the shape of the code, for notes on the house:

  - the largest include cycle (a strongly connected set of files, following
    quoted includes) and the folder pairs that include each other both ways;
  - mutable static data (static or file-scope variables that are not const);
  - the longest functions of the game's own folders;
  - with --objects BUILD: the writable data the built libraries hold (objects in
    writable data sections: every static, file-scope and function-local static
    variable, whatever its spelling), by library, with the particle
    behaviours and the per-call text scratch counted apart. Constants that
    are made at start-up also land in writable data: names spelled as
    constants (kName, ALL_CAPS) are left out.

usage: tools/house/figures.py [ROOT] [--top N] [--objects BUILD]
"""
import os
import re
import sys

GAME = ["platform", "base", "content", "services", "map", "character", "particles", "player",
        "hud", "dialog", "menu", "audio", "online", "world", "render", "shell"]
EXTS = (".h", ".hpp", ".cpp", ".cc", ".inl")
INC = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def files(root):
    for top in GAME:
        for d, dn, fn in os.walk(os.path.join(root, top)):
            dn.sort()
            for f in sorted(fn):
                if f.endswith(EXTS):
                    yield os.path.relpath(os.path.join(d, f), root)


def resolve(root, rel, target):
    beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(target)


def graph(root):
    g = {}
    for rel in files(root):
        out = []
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INC.match(line)
                if m:
                    t = resolve(root, rel, m.group(1))
                    if os.path.exists(os.path.join(root, t)):
                        out.append(t)
        g[rel] = out
    # A .cpp and its header are one unit: the header's users reach the .cpp's includes.
    for rel in list(g):
        if rel.endswith(".cpp"):
            h = rel[:-4] + ".h"
            if h in g:
                g[h] = g[h] + [rel]
    return g


def sccs(g):
    sys.setrecursionlimit(100000)
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in g.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            out.append(comp)

    for v in g:
        if v not in index:
            visit(v)
    return out


def folder(rel):
    return rel.split(os.sep, 1)[0]


# A static declaration with no parenthesis that is not const: data, not a function.
STATIC = re.compile(r'^\s*(?:inline\s+)?static\s+[^()]*$')
NOT_MUTABLE = re.compile(r'static_assert|\bconst(?:expr)?\b')


def mutable_statics(root):
    n = 0
    for rel in files(root):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for line in f:
                if STATIC.match(line) and not NOT_MUTABLE.search(line):
                    n += 1
    return n


FUNC = re.compile(r'^([A-Za-z_][\w:<>,\s\*&~]*?\b([A-Za-z_]\w*(?:::[~A-Za-z_]\w*)+|[A-Za-z_]\w*)\s*\([^;]*)$')


def functions(root):
    """(lines, file, name) of each function defined at the top level of a .cpp."""
    found = []
    for rel in files(root):
        if not rel.endswith((".cpp", ".cc")):
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        depth, start, name, ns_depth = 0, None, None, 0
        header = ""
        for i, line in enumerate(lines):
            s = re.sub(r'//.*', '', line)
            s = re.sub(r'"(\\.|[^"\\])*"', '""', s)
            s = re.sub(r"'(\\.|[^'\\])*'", "''", s)
            if depth == ns_depth and start is None:
                header = (header + " " + s.strip())[-400:] if s.strip() else header
                if re.match(r'^\s*namespace\b', s) and "{" in s:
                    ns_depth += s.count("{") - s.count("}")
                    depth += s.count("{") - s.count("}")
                    header = ""
                    continue
                if "{" in s:
                    m = re.search(r'([~A-Za-z_][\w]*(?:::[~A-Za-z_]\w*)*)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*(?:const)?\s*(?:noexcept)?\s*(?:override)?\s*(?::[^{]*)?\{', header)
                    if m and not re.search(r'\b(struct|class|enum|union)\b', header.split("(")[0]):
                        start, name = i, m.group(1)
                    header = ""
                elif s.strip().endswith(";") or s.strip().endswith("}"):
                    header = ""
            depth += s.count("{") - s.count("}")
            if start is not None and depth == ns_depth:
                found.append((i - start + 1, rel, name))
                start = None
                header = ""
            if depth < ns_depth:
                ns_depth = depth
    return sorted(found, reverse=True)


LIBS = ["libvi_base.a", "libvi_content.a", "libvi_services.a", "libvi_world.a", "libvi_render.a", "libvi_shell.a"]
SKIP_SYM = re.compile(r'^(vtable|typeinfo|guard variable|construction vtable|VTT)|_GLOBAL__|std::__ioinit|\.L')
CONST_NAME = re.compile(r'(^|::)(k[A-Z]\w*|[A-Z][A-Z0-9_]+)(\[abi:cxx11\])?$')
FX_OBJECTS = re.compile(r'^(\w+Fx|ParticleCatalog)\.cpp\.o$')


def object_data(build):
    """{library: (other, particle behaviours, text scratch, [other names])}"""
    import subprocess
    out, inline_seen = {}, set()
    for lib in LIBS:  # bottom floor first: an inline object counts in the lowest library holding it
        path = os.path.join(build, lib)
        if not os.path.exists(path):
            continue
        text = subprocess.run(["objdump", "-t", "-C", "-w", path], capture_output=True, text=True).stdout
        seen, obj = set(), ""
        for line in text.splitlines():
            m = re.match(r'^(\S+\.o):\s+file format', line)
            if m:
                obj = m.group(1)
                continue
            # value, flags, section, size, name: writable data sections only
            m = re.match(r'^[0-9a-f]+\s(.{7})\s(\.(?:bss|data|tbss|tdata)\S*)\s+[0-9a-f]+\s+(?:\.hidden\s+)?(.*)$',
                         line)
            if not m or m.group(2).startswith(".data.rel.ro"):
                continue
            name = m.group(3)
            if name.startswith(".") or "DW.ref" in name or SKIP_SYM.search(name) or CONST_NAME.search(name):
                continue
            # a local symbol is its file's own; any other (an inline variable,
            # a template's static) is one object however many files hold it
            if m.group(1)[0] == "l":
                seen.add((obj, name))
            elif name not in inline_seen:
                inline_seen.add(name)
                seen.add(("", name))
        other, fx, scratch, names = 0, 0, 0, []
        for obj, name in sorted(seen):
            if FX_OBJECTS.match(obj) or (not obj and "fx::" in name):
                fx += 1
            elif re.search(r'::(text|scratch|line|lb|rb|lt|rt|glyphs|base|name|total|main|local|label)$', name) \
                    and "(" in name:
                scratch += 1
            else:
                other += 1
                names.append(f"{obj or '(inline)'}: {name}")
        out[lib] = (other, fx, scratch, names)
    return out


def main(argv):
    top = 5
    args = [a for a in argv[1:]]
    build = None
    if "--objects" in args:
        k = args.index("--objects")
        build = args[k + 1]
        del args[k:k + 2]
    if "--top" in args:
        k = args.index("--top")
        top = int(args[k + 1])
        del args[k:k + 2]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", ".."))
    g = graph(root)
    comps = sorted(sccs(g), key=len, reverse=True)
    big = comps[0]
    print(f"largest include cycle: {len(big)} files")
    by_folder = {}
    for f in big:
        by_folder[folder(f)] = by_folder.get(folder(f), 0) + 1
    print("  by folder: " + ", ".join(f"{k} {v}" for k, v in sorted(by_folder.items())))
    edges = set()
    for a, outs in g.items():
        for b in outs:
            fa, fb = folder(a), folder(b)
            if fa != fb:
                edges.add((fa, fb))
    pairs = sorted({tuple(sorted((a, b))) for (a, b) in edges if (b, a) in edges})
    print(f"two-way folder pairs: {len(pairs)}")
    for a, b in pairs:
        print(f"  {a} <-> {b}")
    print(f"mutable static data: {mutable_statics(root)}")
    if build:
        print("writable data in the built libraries (other / particle behaviours / per-call text scratch):")
        data = object_data(build)
        for lib, (other, fx, scratch, names) in data.items():
            print(f"  {lib}: {other} / {fx} / {scratch}")
            for n in names:
                print(f"    {n}")
        print("  all: " + " / ".join(str(sum(v[i] for v in data.values())) for i in range(3)))
    print("longest functions:")
    for n, rel, name in functions(root)[:top]:
        print(f"  {n:5d}  {name}  ({rel})")


if __name__ == "__main__":
    main(sys.argv)
