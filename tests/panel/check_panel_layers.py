#!/usr/bin/env python3
"""The panel's folders form a stack: read from the #include lines, no folder
reaches into shell/ or pages/ from core/, config/, widgets/ or models/, and no
two folders include each other, directly or round a circle. Prints the folder
graph; exits 1 with the offending lines otherwise."""
import os
import re
import sys

panel = os.path.join(sys.argv[1], "panel")
folders = sorted(d for d in os.listdir(panel) if os.path.isdir(os.path.join(panel, d)))
lower = {"core", "config", "widgets", "models"}
upper = {"shell", "pages"}
include = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]+"')

edges = {}  # (from, to) -> first line seen
for root, _, files in os.walk(panel):
    rel = os.path.relpath(root, panel)
    source = "(top)" if rel == "." else rel.split(os.sep)[0]
    for name in sorted(files):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(root, name)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if m and m.group(1) in folders and m.group(1) != source:
                    edges.setdefault((source, m.group(1)), f"{os.path.relpath(path, panel)}:{number}: {line.strip()}")

faults = [f"{where}  ({src} reaches up into {dst}/)" for (src, dst), where in sorted(edges.items())
          if src in lower and dst in upper]

# A circle: a folder that reaches itself again along the edges.
graph = {}
for src, dst in edges:
    graph.setdefault(src, set()).add(dst)
state = {}
def visit(node, path):
    state[node] = "open"
    for nxt in sorted(graph.get(node, ())):
        if state.get(nxt) == "open":
            circle = path[path.index(nxt):] + [nxt]
            faults.append("circle: " + " -> ".join(circle) + "  (" +
                          "; ".join(edges[(a, b)] for a, b in zip(circle, circle[1:])) + ")")
        elif nxt not in state:
            visit(nxt, path + [nxt])
    state[node] = "done"
for node in sorted(graph):
    if node not in state:
        visit(node, [node])

for src in sorted(graph):
    print(f"{src} -> {', '.join(sorted(graph[src]))}")
if faults:
    print("the panel's layers are broken:")
    print("\n".join(faults))
    sys.exit(1)
print("panel layers ok")
