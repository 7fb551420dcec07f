#!/usr/bin/env python3
"""Fails when the product's folders include each other in a circle, or when a
feature folder reaches for the application object or the main window."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
NOT_PRODUCT = {"tests", "bench", "build", "scripts", "examples", "packaging"}
FORBIDDEN = {
    ("loco", "app/CControlApp.h"), ("loco", "app/CMainFrame.h"),
    ("trackview", "app/CControlApp.h"), ("trackview", "app/CMainFrame.h"),
    ("bars", "app/CControlApp.h"), ("bars", "app/CMainFrame.h"),
    ("trackplan", "app/CControlApp.h"), ("trackplan", "app/CMainFrame.h"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def product_folders():
    return sorted(p.name for p in ROOT.iterdir()
                  if p.is_dir() and not p.name.startswith((".", "build")) and p.name not in NOT_PRODUCT)


def edges(folders):
    graph = {f: set() for f in folders}
    faults = []
    for folder in folders:
        for source in sorted((ROOT / folder).rglob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for target in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
                head = target.split("/")[0]
                if (folder, target) in FORBIDDEN:
                    faults.append(f"{source.relative_to(ROOT)} includes {target}")
                if "/" in target and head in graph and head != folder:
                    graph[folder].add(head)
    return graph, faults


def cycle(graph):
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for start in sorted(graph):
        if start not in state:
            found = visit(start, [start])
            if found:
                return found
    return None


def main():
    graph, faults = edges(product_folders())
    loop = cycle(graph)
    if loop:
        faults.append("folders include each other in a circle: " + " -> ".join(loop))
    for line in faults:
        print(line)
    for folder in sorted(graph):
        print(f"{folder} -> {', '.join(sorted(graph[folder])) or '-'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
