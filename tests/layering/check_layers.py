#!/usr/bin/env python3
"""Checks the program's rooms (top folders) against the declared table
cmake/rooms.json, the one the build links by.

Fails when a file includes a room its own room may not use, when a folder of
the program is no room of the table, when the table itself goes in a circle,
when classes (header and source by name) include each other in a circle
across rooms, or inside a room the table calls acyclic. Prints the folders
each room includes and every circle of classes.

    check_layers.py ROOT                   check the tree at ROOT
    check_layers.py ROOT --dot             print the table as a Graphviz graph
    check_layers.py ROOT --dot-is FILE     fail unless FILE holds that graph
"""
import json
import pathlib
import re
import sys

NOT_PRODUCT = {"tests", "bench", "scripts", "examples", "packaging", "cmake", "doc"}
SOURCES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_table(root):
    rooms = json.loads((root / "cmake" / "rooms.json").read_text(encoding="utf-8"))["rooms"]
    return {name: set(room["uses"]) for name, room in rooms.items()}, \
        {name for name, room in rooms.items() if room.get("acyclic")}


def product_folders(root):
    return sorted(p.name for p in root.iterdir()
                  if p.is_dir() and not p.name.startswith((".", "build")) and p.name not in NOT_PRODUCT)


def sources(root, folders):
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in SOURCES:
                yield folder, path


def class_of(root, path):
    """A class is a header and its source: the path without its suffix."""
    return path.relative_to(root).with_suffix("").as_posix()


def resolve(root, source, target):
    for base in (root, source.parent):
        candidate = base / target
        if candidate.is_file():
            return candidate
    return None


def scan(root, allowed):
    faults = []
    folders = {folder: set() for folder in product_folders(root)}
    classes = {}
    for folder in folders:
        if folder not in allowed:
            faults.append(f"{folder}/ is no room of cmake/rooms.json")
    for folder, source in sources(root, folders):
        node = classes.setdefault(class_of(root, source), set())
        for target in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
            head = target.split("/")[0] if "/" in target else folder
            if head in folders and head != folder:
                folders[folder].add(head)
                if folder in allowed and head not in allowed[folder]:
                    faults.append(f"{source.relative_to(root)} includes {target}: {folder} may not use {head}")
            included = resolve(root, source, target)
            if included is not None and included.suffix in SOURCES:
                other = class_of(root, included)
                if other != class_of(root, source):
                    node.add(other)
    return folders, classes, faults


def circles(graph):
    """The strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(max(1000, 4 * len(graph)))
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def room_of(name):
    return name.split("/")[0]


def reachable(allowed, room):
    seen, todo = set(), list(allowed.get(room, ()))
    while todo:
        used = todo.pop()
        if used not in seen:
            seen.add(used)
            todo.extend(allowed.get(used, ()))
    return seen


def dot(allowed):
    lines = ["digraph rooms {", "  rankdir=BT;", '  node [shape=box, fontname="Helvetica"];']
    for room in sorted(allowed):
        lines.append(f"  {room};")
    for room in sorted(allowed):
        # Only the direct uses: what a room may use through another is drawn
        # by that room's arrows already.
        indirect = set().union(set(), *(reachable(allowed, used) for used in allowed[room]))
        for used in sorted(allowed[room] - indirect):
            lines.append(f"  {room} -> {used};")
    lines.append("}")
    return "\n".join(lines) + "\n"


def main(argv):
    root = pathlib.Path(argv[1])
    allowed, acyclic = read_table(root)
    if "--dot" in argv[2:]:
        sys.stdout.write(dot(allowed))
        return 0
    if "--dot-is" in argv[2:]:
        picture = root / argv[argv.index("--dot-is") + 1]
        if picture.read_text(encoding="utf-8") != dot(allowed):
            print(f"FAULT: {picture.relative_to(root)} is not the picture of cmake/rooms.json: run scripts/rooms-picture")
            return 1
        return 0
    folders, classes, faults = scan(root, allowed)
    for loop in circles(allowed):
        faults.append("the table's rooms use each other in a circle: " + ", ".join(loop))
    for loop in circles(classes):
        rooms = sorted({room_of(name) for name in loop})
        line = f"classes in a circle ({len(loop)}): " + ", ".join(loop)
        if len(rooms) > 1:
            faults.append(line + " (across rooms " + ", ".join(rooms) + ")")
        elif rooms[0] in acyclic:
            faults.append(line + f" (inside {rooms[0]}, which is acyclic)")
        else:
            print(line)
    for folder in sorted(folders):
        print(f"{folder} -> {', '.join(sorted(folders[folder])) or '-'}")
    for line in faults:
        print("FAULT: " + line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
