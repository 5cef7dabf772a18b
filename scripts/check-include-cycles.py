#!/usr/bin/env python3
"""Fails when the project's own units include each other in a cycle.

A unit is a header and its source file (norvale/logic/LineSort.h and .cpp): two units
whose files include each other's headers, directly or through others, form a cycle. Reads
every `#include "..."` of the given files (paths from the project root, as the includes
name them), and prints each cycle found as the chain of units that closes it.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit(name):
    return os.path.splitext(name)[0]


def includes_of(files):
    known = set(files)
    graph = {}
    for name in files:
        with open(name, encoding="utf-8", errors="replace") as source:
            included = set(INCLUDE.findall(source.read())) & known
        edges = graph.setdefault(unit(name), set())
        edges.update(unit(header) for header in included if unit(header) != unit(name))
    return {node: sorted(edges) for node, edges in graph.items()}


def cycles(graph):
    """Each cycle once, found by a depth-first walk that keeps the path it is on."""
    found = []
    state = {}  # absent: not seen; 1: on the path; 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for child in graph[node]:
            if state.get(child) == 1:
                found.append(path[path.index(child):] + [child])
            elif child not in state:
                visit(child)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


def main(files):
    sys.setrecursionlimit(10000)
    found = cycles(includes_of(files))
    for cycle in found:
        print("include cycle: " + " -> ".join(cycle))
    if found:
        return 1
    print(f"include cycles: none among {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
