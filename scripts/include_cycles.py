#!/usr/bin/env python3
"""The include cycles inside each floor of src/, module by module.

A module is a header and its source (frontend/keys.h and frontend/keys.cpp); module A needs B when
either of A's files includes B's header. Prints every set of modules of one floor that need each
other round a cycle (a strongly connected set of two or more), one line each, and how many there
are. With --check it fails on any such set but the rules' own, whose playfield and bonuses call
each other as the game's rules do.
"""
import os
import re
import subprocess
import sys

FLOORS = [
    ("platform", ["platform"]),
    ("core", ["core"]),
    ("rules", ["playfield", "bonuses"]),
    ("screens", ["frontend"]),
    ("editor", ["editor"]),
    ("shell", ["shell"]),
]
# The rules' playfield and bonuses call each other: a cycle among them is allowed.
ALLOWED = {"rules"}
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)


def floor_of(path):
    top = path.split("/", 1)[0]
    for name, dirs in FLOORS:
        if top in dirs:
            return name
    return None


def modules(root):
    files = subprocess.run(["git", "ls-files", "src/*.h", "src/*.cpp"], cwd=root, capture_output=True,
                           text=True, check=True).stdout.split()
    needs = {}
    for f in files:
        rel = f[len("src/"):]
        mod = os.path.splitext(rel)[0]
        with open(os.path.join(root, f), encoding="utf-8") as fh:
            text = fh.read()
        deps = needs.setdefault(mod, set())
        for inc in INCLUDE.findall(text):
            other = os.path.splitext(inc)[0]
            if other != mod:
                deps.add(other)
    return needs


def cycles(needs):
    # Tarjan's strongly connected components, over the modules of one floor at a time.
    found = []
    for name, _ in FLOORS:
        mods = [m for m in needs if floor_of(m) == name]
        index, low, stack, on = {}, {}, [], set()
        counter = [0]

        def visit(v):
            index[v] = low[v] = counter[0]
            counter[0] += 1
            stack.append(v)
            on.add(v)
            for w in sorted(needs.get(v, ())):
                if w not in needs or floor_of(w) != name:
                    continue
                if w not in index:
                    visit(w)
                    low[v] = min(low[v], low[w])
                elif w in on:
                    low[v] = min(low[v], index[w])
            if low[v] == index[v]:
                group = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    group.append(w)
                    if w == v:
                        break
                if len(group) > 1:
                    found.append((name, sorted(group)))

        sys.setrecursionlimit(10000)
        for m in sorted(mods):
            if m not in index:
                visit(m)
    return found


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], cwd=os.path.dirname(os.path.abspath(__file__)),
                          capture_output=True, text=True, check=True).stdout.strip()
    check = "--check" in sys.argv[1:]
    found = cycles(modules(root))
    bad = 0
    for floor, group in found:
        allowed = floor in ALLOWED
        bad += 0 if allowed else 1
        print(f"{floor}: {len(group)} modules in a cycle{' (allowed)' if allowed else ''}: {' '.join(group)}")
    print(f"include cycles inside a floor: {len(found)}, {bad} not allowed")
    if check and bad:
        sys.exit(1)


if __name__ == "__main__":
    main()
