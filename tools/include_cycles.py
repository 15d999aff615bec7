#!/usr/bin/env python3
"""Finds circles in the project's #include "..." graph (tracked files only).

    python3 tools/include_cycles.py [--units]

Prints every group of files that reach each other through includes. With --units, a header
and the .cpp of the same name count as one node too, which shows classes that need each other
although no header includes itself. Exits 1 when a circle is found."""
import os, re, subprocess, sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inc')

def tracked_files(top):
    out = subprocess.run(['git', '-C', top, 'ls-files'], capture_output=True, text=True, check=True)
    return [f for f in out.stdout.split('\n') if f.endswith(SOURCES)]

def resolve(name, including, files):
    for cand in (os.path.normpath(os.path.join(os.path.dirname(including), name)),
                 os.path.normpath(name)):
        if cand in files:
            return cand
    return None

def graph(top, files, unit_of):
    fileset = set(files)
    edges = {}
    for f in files:
        with open(os.path.join(top, f), encoding='utf-8', errors='replace') as fh:
            text = fh.read()
        src = unit_of(f)
        for name in INCLUDE.findall(text):
            target = resolve(name, f, fileset)
            if target and unit_of(target) != src:
                edges.setdefault(src, set()).add(unit_of(target))
        edges.setdefault(src, set())
    return edges

def strongly_connected(edges):
    index, low, stack, onstack, groups = {}, {}, [], set(), []
    counter = [0]
    def visit(v):
        work = [(v, iter(sorted(edges.get(v, ()))))]
        index[v] = low[v] = counter[0]; counter[0] += 1
        stack.append(v); onstack.add(v)
        while work:
            node, it = work[-1]
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]; counter[0] += 1
                    stack.append(w); onstack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    break
                if w in onstack:
                    low[node] = min(low[node], index[w])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        w = stack.pop(); onstack.discard(w); group.append(w)
                        if w == node:
                            break
                    if len(group) > 1:
                        groups.append(sorted(group))
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return groups

def main():
    top = subprocess.run(['git', 'rev-parse', '--show-toplevel'], capture_output=True,
                         text=True, check=True).stdout.strip()
    files = tracked_files(top)
    found = False
    levels = [('file', lambda f: f)]
    if '--units' in sys.argv:
        levels.append(('unit', lambda f: os.path.splitext(f)[0]))
    for level, unit_of in levels:
        groups = strongly_connected(graph(top, files, unit_of))
        print(f'{level} level: {len(groups)} circle(s)')
        for g in groups:
            found = True
            print('  ' + ' -> '.join(g))
    return 1 if found else 0

if __name__ == '__main__':
    sys.exit(main())
