#!/usr/bin/env python3
"""Prints the include graph of the game (game/) by layer and by area.

    python3 scripts/game-layers.py

The game's files sit in game/<layer>/<area>/; the path names the place. Exit
status 1 when a file sits outside a layer's folder, an include reaches up (from
a file of a lower layer to one of a higher layer) or a file declares a type of a
higher layer (`class X;` where every header defining X sits above it), 0
otherwise. The build refuses an include that reaches up (each layer compiles
against its own view of the tree); this script shows the whole graph and finds
the forward declarations the compiler cannot. Reads the sources only.

How an include is read: `#include "x"` is looked for beside the including file, then
from the checkout root (the game's one include folder); an include that lands outside
game/ (the engine, the system) is not an arrow. Includes inside comments and
`#if 0` blocks are skipped; other conditionals are counted as written.

How the figures are counted:
- an arrow is an ordered pair of areas (or layers) with at least one include from
  the first to the second; its weight is the number of such include lines;
- it reaches up when its source sits in a lower layer than its target;
- a circle between areas is a group of areas that reach each other through
  includes (a strongly connected component of the area graph);
- a circle between files is a pair of units of different areas that include each
  other; a unit is a header with its sources (X.h, X.cpp, and XMore.cpp when there
  is no XMore.h), as they own one thing. The groups of units that all reach each
  other across areas are listed below it, by size;
- a forward declaration reaches up when it names a type (`class X;`, `struct X;`)
  that only headers of higher layers define;
- a pair of headers that include each other is listed wherever the two sit.
"""

import os
import re
import signal
import sys
from collections import defaultdict

# The stack, from the bottom up. A layer may include its own files and those of
# the layers before it.
LAYERS = [
    "core",  # device, clock, texts, sound, settings, random source, frame step, debug switches
    "catalogues",  # fixed tables and their records, no saved state
    "data",  # the player's saved state: GameData, saving, records, ranks, transfer
    "services",  # online, store, game centre, analytics and the other bridges
    "ui",  # popup framework, buttons, rich text, scrolling, counters, tutorial layer
    "world",  # the level's world: actors, zombies, objects, their physics and effects
    "level",  # the gameplay scene: catch level, frame driver, themes, HUD, level popups
    "scenes",  # menu, loader, kiosk, world map, shop, homeland, collection popups; the wiring
]

SOURCE_EXTENSIONS = (".h", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# `class X;` / `struct X;` (not `friend class X;`, not a template's parameter).
FORWARD_DECLARATION = re.compile(r"(?<![\w<,])(?<!friend )(?<!enum )(class|struct)\s+(\w+)\s*;")
# `class X {`, `struct X final : public Y {` (a body or a base list follows the name).
DEFINITION = re.compile(r"(?<![\w<,(])(?<!enum )(class|struct)\s+(\w+)(?:\s+final)?\s*(?::(?!:)|\{|$)")


def code_lines(path):
    """(line number, code) for each line outside comments and `#if 0` blocks,
    with the comments taken out."""
    in_comment = False
    dead_depth = 0  # > 0 inside an `#if 0` block (counting nested #if)
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if in_comment:
                if "*/" not in line:
                    continue
                line = line.split("*/", 1)[1]
                in_comment = False
            line = re.sub(r"/\*.*?\*/", "", line)
            if "/*" in line:
                line, in_comment = line.split("/*", 1)[0], True
            line = line.split("//", 1)[0]
            directive = line.strip()
            if dead_depth:
                if re.match(r"#\s*if", directive):
                    dead_depth += 1
                elif re.match(r"#\s*endif", directive):
                    dead_depth -= 1
                elif dead_depth == 1 and re.match(r"#\s*(else|elif)", directive):
                    dead_depth = 0
                continue
            if re.match(r"#\s*if\s+0\b", directive):
                dead_depth = 1
                continue
            yield number, line


def read_includes(path):
    """(line number, included name) for each quoted include outside comments and #if 0."""
    found = []
    for number, line in code_lines(path):
        match = INCLUDE.match(line)
        if match:
            found.append((number, match.group(1)))
    return found


def read_types(path):
    """The types a file defines ({name}) and those it only declares ([(line, name)]):
    `class X {`, `struct X : Base {` against `class X;`, outside comments and #if 0.
    Names inside a namespace count alike (the game's own are few and distinct)."""
    defined, declared = set(), []
    for number, line in code_lines(path):
        for match in FORWARD_DECLARATION.finditer(line):
            declared.append((number, match.group(2)))
        for match in DEFINITION.finditer(line):
            defined.add(match.group(2))
    return defined, declared


def game_files(root):
    """Paths under game/ (relative to it) of every source and header."""
    files = []
    for folder, _, names in os.walk(os.path.join(root, "game")):
        for name in names:
            if name.endswith(SOURCE_EXTENSIONS):
                full = os.path.join(folder, name)
                files.append(os.path.relpath(full, os.path.join(root, "game")))
    return sorted(files)


def resolve(root, including, name):
    """The included file as a path under game/, or None when it is not a game file."""
    game = os.path.join(root, "game")
    for base in (os.path.dirname(os.path.join(game, including)), root):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            relative = os.path.relpath(candidate, game)
            return None if relative.startswith("..") else relative
    return None


def unit_of(path, files, includes):
    """The unit a file belongs to, "folder/X": X.h with X.cpp, and a source
    without a header of its own joins the header of its folder whose name
    starts its name (PlayerHits.cpp -> Player.h) or, failing that, the first
    header of its folder it includes (PopupTouches.cpp -> PopupController.h)."""
    stem = os.path.splitext(path)[0]
    headers = {os.path.splitext(f)[0] for f in files if f.endswith(".h")}
    if path.endswith(".h") or stem in headers:
        return stem
    folder = os.path.dirname(stem)
    owners = [h for h in headers if os.path.dirname(h) == folder and stem.startswith(h)]
    if owners:
        return max(owners, key=len)
    for target in includes:
        if target.endswith(".h") and os.path.dirname(target) == folder:
            return os.path.splitext(target)[0]
    return stem


def strongly_connected(nodes, edges):
    """Tarjan's components of the graph `edges` (node -> set of nodes)."""
    index, low, stack, on_stack, components = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            components.append(sorted(component))

    sys.setrecursionlimit(max(10000, 4 * len(nodes)))
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return [c for c in components if len(c) > 1]


def place_of(path):
    """Where a file sits, "<layer>/<area>", or None outside a layer's folder."""
    parts = path.split(os.sep)
    if parts[0] in LAYERS and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return None


def print_arrows(title, arrows, rank):
    print(f"{title}: {len(arrows)}")
    for (source, target), count in sorted(arrows.items(), key=lambda a: (rank(a[0][0]), a[0])):
        mark = "up" if rank(source) < rank(target) else ("same layer" if rank(source) == rank(target) else "")
        print(f"  {source:>20} -> {target:<20} {count:4}  {mark}")


def read_graph(root):
    """The game's files, their includes of game files (file, line, target) and units."""
    files = game_files(root)
    includes, targets = [], defaultdict(list)
    for path in files:
        for number, name in read_includes(os.path.join(root, "game", path)):
            target = resolve(root, path, name)
            if target and target != path:
                includes.append((path, number, target))
                targets[path].append(target)
    units = {f: unit_of(f, files, targets[f]) for f in files}
    return files, includes, units


def main(argv):
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files, includes, units = read_graph(root)
    astray = [f for f in files if place_of(f) is None]
    if astray:
        print(f"files outside a layer's folder (game/<layer>/<area>/, layers: {', '.join(LAYERS)}):")
        for f in astray:
            print(f"  game/{f}")
        return 1
    place = {f: place_of(f) for f in files}
    layer = {f: place[f].split("/")[0] for f in files}
    rank = LAYERS.index
    place_rank = lambda p: rank(p.split("/")[0])
    unit_place = {units[f]: place[f] for f in files if f.endswith(".h")}
    unit_place.update({units[f]: place[f] for f in files if units[f] not in unit_place})

    area_arrows, layer_arrows = defaultdict(int), defaultdict(int)
    area_edges, unit_edges = defaultdict(set), defaultdict(set)
    upward = []
    for path, number, target in includes:
        if place[path] != place[target]:
            area_arrows[(place[path], place[target])] += 1
            area_edges[place[path]].add(place[target])
        if layer[path] != layer[target]:
            layer_arrows[(layer[path], layer[target])] += 1
        if rank(layer[path]) < rank(layer[target]):
            upward.append((path, number, target))
        if units[path] != units[target]:
            unit_edges[units[path]].add(units[target])

    areas = set(place.values())
    what = "areas (game/<layer>/<area>)"
    print(f"game/: {len(files)} files in {len(areas)} {what}, {len(includes)} includes of game files")
    print()
    print_arrows("arrows between layers", layer_arrows, rank)
    print()
    print_arrows(f"arrows between {what}", area_arrows, place_rank)
    area_up = [a for a in area_arrows if place_rank(a[0]) < place_rank(a[1])]
    area_same = [a for a in area_arrows if place_rank(a[0]) == place_rank(a[1])]
    two_way = [a for a in area_arrows if a[0] < a[1] and (a[1], a[0]) in area_arrows]
    print(f"  reaching up the stack: {len(area_up)} arrows ({sum(area_arrows[a] for a in area_up)} includes)")
    print(f"  between {what} of the same layer: {len(area_same)} arrows")
    print(f"  two-way (each includes the other): {len(two_way)} pairs")
    print()
    print(f"includes reaching up: {len(upward)}")
    for path, number, target in sorted(upward, key=lambda u: (rank(layer[u[0]]), u)):
        print(f"  game/{path}:{number} -> game/{target}  ({place[path]} -> {place[target]})")

    # Forward declarations of a type whose header sits in a higher layer: a
    # name is at the layers of the headers that define it, and it reaches up
    # when every one of them is above the declaring file.
    defined_in, declarations = defaultdict(set), []
    for path in files:
        defined, declared = read_types(os.path.join(root, "game", path))
        if path.endswith(".h"):
            for name in defined:
                defined_in[name].add(path)
        declarations += [(path, number, name) for number, name in declared if name not in defined]
    upward_names = []
    for path, number, name in declarations:
        homes = defined_in.get(name)
        if homes and all(rank(layer[h]) > rank(layer[path]) for h in homes):
            upward_names.append((path, number, name, min(homes, key=lambda h: rank(layer[h]))))
    print()
    print(f"forward declarations naming a type of a higher layer: {len(upward_names)}")
    for path, number, name, home in sorted(upward_names, key=lambda u: (rank(layer[u[0]]), u)):
        print(f"  game/{path}:{number} {name} -> game/{home}  ({place[path]} -> {place[home]})")

    area_circles = strongly_connected(areas, area_edges)
    print()
    print(f"circles between {what} (groups that reach each other): {len(area_circles)}")
    for component in area_circles:
        print("  " + " ~ ".join(sorted(component, key=lambda a: (place_rank(a), a))))

    cross = [(a, b) for a in sorted(unit_edges) for b in sorted(unit_edges[a])
             if a < b and unit_place[a] != unit_place[b] and a in unit_edges.get(b, ())]
    print()
    print(f"circles between files of different {what} (units that include each other): {len(cross)}")
    for a, b in cross:
        print(f"  {a} ({unit_place[a]}) <-> {b} ({unit_place[b]})")
    for group in sorted(strongly_connected(set(units.values()), unit_edges), key=len, reverse=True):
        spread = defaultdict(int)
        for unit in group:
            spread[unit_place[unit]] += 1
        if len(spread) > 1:
            where = ", ".join(f"{area} {count}" for area, count in sorted(spread.items()))
            print(f"  {len(group)} units that all reach each other: {where}")

    header_edges = {(a, b) for a, _, b in includes if a.endswith(".h") and b.endswith(".h")}
    header_pairs = sorted({(min(a, b), max(a, b)) for a, b in header_edges if (b, a) in header_edges})
    print()
    print(f"pairs of headers that include each other: {len(header_pairs)}")
    for a, b in header_pairs:
        print(f"  game/{a} <-> game/{b}")

    print()
    print(f"summary: {len(area_arrows)} arrows between {what}, {len(area_up)} reaching up "
          f"(+{len(area_same)} within a layer), {len(area_circles)} circles between {what}, "
          f"{len(cross)} file circles across them, {len(header_pairs)} pairs of headers including each other"
          f"; {len(upward)} includes and {len(upward_names)} forward declarations reaching up")
    return 1 if (upward or upward_names) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
