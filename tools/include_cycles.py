#!/usr/bin/env python3
"""Finds circles in the project's #include "..." graph (tracked files only).

    python3 tools/include_cycles.py [--units]
    python3 tools/include_cycles.py --self-test

Prints every group of files that reach each other through includes. With --units, a header
and the .cpp of the same name count as one node too, which shows classes that need each other
although no header includes itself. Exits 1 when a circle is found. --self-test runs the
search on small trees made for it and exits 1 unless it finds exactly their circles."""
import contextlib, io, os, re, subprocess, sys, tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inc')

def tracked_files(top):
    """The tracked sources under top. Where git cannot list them (an exported tree, or a
    checkout git refuses to read because another user owns it), every source except those in
    hidden and build folders."""
    try:
        out = subprocess.run(['git', '-C', top, 'ls-files'], capture_output=True, text=True,
                             check=True)
        names = out.stdout.split('\n')
    except (OSError, subprocess.CalledProcessError):
        names = []
        for folder, subfolders, files in os.walk(top):
            subfolders[:] = [d for d in subfolders if not d.startswith('.') and
                             not (folder == top and d.startswith('build'))]
            names += [os.path.relpath(os.path.join(folder, f), top) for f in files]
    return [f for f in names if f.endswith(SOURCES)]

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

def same_file(f):
    return f

def same_name(f):
    return os.path.splitext(f)[0]

def report(top, units):
    """Prints the circles of the tree at top; returns True when there is one."""
    files = tracked_files(top)
    found = False
    levels = [('file', same_file)] + ([('unit', same_name)] if units else [])
    for level, unit_of in levels:
        groups = strongly_connected(graph(top, files, unit_of))
        print(f'{level} level: {len(groups)} circle(s)')
        for g in groups:
            found = True
            print('  ' + ' -> '.join(g))
    return found

# Each case: files with their includes, then the circles expected at file and at unit level.
# Only tracked files count, so the untracked one closes no circle.
SELF_TEST_CASES = [
    ({'a/A.h': ['a/B.h'], 'a/B.h': ['C.h'], 'a/C.h': ['A.h'], 'a/D.h': ['a/A.h']},
     [['a/A.h', 'a/B.h', 'a/C.h']], [['a/A', 'a/B', 'a/C']]),
    ({'A.h': [], 'A.cpp': ['A.h', 'B.h'], 'B.h': [], 'B.cpp': ['B.h', 'A.h'], 'C.h': ['A.h']},
     [], [['A', 'B']]),
    ({'A.h': ['U.h'], 'untracked:U.h': ['A.h']}, [], []),
]

def self_test():
    failures = 0
    for number, (includes, file_circles, unit_circles) in enumerate(SELF_TEST_CASES, 1):
        with tempfile.TemporaryDirectory() as top:
            subprocess.run(['git', 'init', '-q', top], check=True)
            tracked = []
            for name, targets in includes.items():
                untracked = name.startswith('untracked:')
                name = name.split(':')[-1]
                os.makedirs(os.path.join(top, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(top, name), 'a', encoding='utf-8') as fh:
                    fh.writelines(f'#include "{t}"\n' for t in targets)
                if not untracked:
                    tracked.append(name)
            subprocess.run(['git', '-C', top, 'add', '--'] + tracked, check=True)
            files = tracked_files(top)
            got = (strongly_connected(graph(top, files, same_file)),
                   strongly_connected(graph(top, files, same_name)))
            # The exit status of a plain run follows the file level alone.
            with contextlib.redirect_stdout(io.StringIO()):
                fails_run = report(top, units=False)
        if got != (file_circles, unit_circles) or fails_run != bool(file_circles):
            failures += 1
            print(f'case {number}: expected {file_circles} and {unit_circles}, found {got[0]} '
                  f'and {got[1]}; a plain run would {"fail" if fails_run else "pass"}')
    print(f'self-test: {len(SELF_TEST_CASES) - failures} of {len(SELF_TEST_CASES)} cases hold')
    return 1 if failures else 0

def main():
    if '--self-test' in sys.argv:
        return self_test()
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return 1 if report(top, '--units' in sys.argv) else 0

if __name__ == '__main__':
    sys.exit(main())
