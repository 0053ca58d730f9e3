#!/usr/bin/env python3
"""Prints the include graph of the game (game/) by folder and by layer.

    python3 scripts/game-layers.py             where each file goes (FOLDER_PLACE,
                                               FILE_PLACE): the arrows between layers and
                                               areas, every include that reaches up, circles
    python3 scripts/game-layers.py --folders   the folders as they are: arrows between
                                               them, those that reach up the stack, circles
    python3 scripts/game-layers.py --places    every file with the folder it goes to

Exit status 1 when an include reaches up (from a file of a lower layer to one of a
higher layer) or a file declares a type of a higher layer (`class X;` where every
header defining X sits above it), 0 otherwise. Reads the sources only; nothing is
built.

How an include is read: `#include "x"` is looked for beside the including file, then
from the checkout root (the game's one include folder); an include that lands outside
game/ (the engine, the system) is not an arrow. Includes inside comments and
`#if 0` blocks are skipped; other conditionals are counted as written.

How the figures are counted:
- an arrow is an ordered pair of folders (or layers) with at least one include from
  the first to the second; its weight is the number of such include lines;
- it reaches up when its source sits in a lower layer than its target; with
  --folders a folder sits at the layer of FOLDER_PLACE, and the arrows between two
  folders of one layer are counted apart, as is the fewest arrows that reach up
  whatever the order of the folders (a figure that no choice of stack can lower);
- a circle between folders is a group of folders that reach each other through
  includes (a strongly connected component of the folder graph);
- a circle between files is a pair of units of different folders that include each
  other; a unit is a header with its sources (X.h, X.cpp, and XMore.cpp when there
  is no XMore.h), as they own one thing. The groups of units that all reach each
  other across folders are listed below it, by size;
- a forward declaration reaches up when it names a type (`class X;`, `struct X;`)
  that only headers of higher layers define;
- a pair of headers that include each other is listed wherever the two sit.
"""

import os
import re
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

# Where each folder of game/ goes: "<layer>/<area>", the folder game/<layer>/<area>/.
# Once the files are sorted so, the path names the place and these tables go.
FOLDER_PLACE = {
    "app": "core/shell",
    "data": "data/save",
    "online": "services/online",
    "ui": "ui/widgets",
    "tutorial": "ui/tutorial",
    "actors": "world/actors",
    "zombies": "world/zombies",
    "objects": "world/objects",
    "levels": "level/play",
    "themes": "level/themes",
    "hud": "level/hud",
    "popups": "scenes/popups",
    "kiosk": "scenes/kiosk",
    "worldmap": "scenes/worldmap",
    "shop": "scenes/shop",
    "homeland": "scenes/homeland",
}

# Units (a header with its sources, named by path under game/ without the
# extension) or single files (with it) that go elsewhere than their folder.
FILE_PLACE = {
    # the shell's scenes and the program's wiring; the hooks that join the
    # shell's scenes to the online services (only the shell uses them)
    "app/OnlineHooks": "scenes/shell",
    "app/AppDelegate": "scenes/shell",
    "app/LoaderScene": "scenes/shell",
    "app/MainMenu": "scenes/shell",
    "app/SettingsPopup": "scenes/shell",
    "online/OnlineServicesSetup": "scenes/shell",
    "online/OnlineSession": "scenes/shell",
    "app/DebugScreen": "level/play",
    # scene changes go through one changer that the loader registers with
    "app/SceneChanger": "data/scenes",
    # analytics: the event builders sit low, those that read the save above it,
    # the tracker and the bridge with the service they feed
    "app/AnalyticsCatch": "data/analytics",
    "app/AnalyticsLevels": "data/analytics",
    "app/AnalyticsCatalogue.cpp": "services/analytics",
    "app/AnalyticsBridge": "services/analytics",
    "app/AnalyticsTracker": "services/analytics",
    "online/AnalyticsService": "services/analytics",
    "online/AnalyticsEntryPoints": "services/analytics",
    "online/AnalyticsLibraryBridge": "services/analytics",
    "kiosk/ItemPurchaseReport": "services/analytics",
    # the storage under the save: scrambled files and the key-value store (with the
    # shell: a failed save is reported through the shell's analytics builders)
    "data/SaveLoadWrapper": "core/shell",
    "data/QMNSUD": "core/shell",
    "data/CMD5": "core/shell",
    "data/KXDictMaker": "core/shell",
    "app/Digest": "core/shell",
    "shop/CSV": "core/shell",
    # frame step, debug switches and pausing serve every layer
    "hud/FPSManager": "core/shell",
    "hud/DebugVariables": "core/shell",
    "hud/PauseManager": "core/shell",
    # catalogues: fixed tables and their records
    "actors/ItemsInfo": "catalogues/equipment",
    "actors/AccessoryInfo": "catalogues/equipment",
    "objects/WeaponStateInfo": "catalogues/equipment",
    "objects/PickableItemsInfo": "catalogues/equipment",
    "kiosk/MachineInfo": "catalogues/kiosk",
    "worldmap/DroidInfo": "catalogues/worldmap",
    "shop/ShopIds": "catalogues/shop",
    "zombies/ZombieIds": "catalogues/zombies",
    "zombies/ZombieInfoForGameplay": "catalogues/zombies",
    "zombies/ZombieInfoForProducts": "catalogues/zombies",
    "zombies/ZombieInfoForCards": "catalogues/zombies",
    "zombies/FaceTypes": "catalogues/zombies",
    "levels/LevelInfo": "catalogues/levels",
    "levels/LevelCatalogue": "catalogues/levels",
    "objects/RandomPlacementArea": "catalogues/levels",
    "objects/LevelMaterialInfo": "catalogues/levels",
    "objects/DecorationItemInfo": "catalogues/levels",
    # saved state and what is computed from it alone; the run's state holds
    # the zombies caught (catalogue records and collection records)
    "app/GameState": "data/save",
    "levels/MissionData": "data/missions",
    "ui/SlotPrizeInfo": "data/save",
    "ui/BossChallengeState": "data/save",
    # the store
    "shop/IAPInfo": "services/store",
    "levels/LevelProgressionInfo": "services/online",
    # counters and bars used by popups, the HUD and the scenes alike
    "hud/DataNode": "ui/widgets",
    "hud/NumberBackground": "ui/widgets",
    "hud/RankProgressBar": "ui/widgets",
    "objects/ProgressBarController": "ui/widgets",
    "homeland/CurrencyIndicator": "ui/widgets",
    "levels/LevelProgressionData": "ui/widgets",
    # popups any layer above may open
    "popups/PopupTexts": "ui/popups",
    "popups/UIHintBubble": "ui/popups",
    "online/StandalonePopup": "ui/popups",
    "online/Popupannouncement": "ui/popups",
    "online/ProfilePopupBind": "ui/popups",
    "ui/PopupLevelup": "ui/popups",
    "ui/SlotMachine": "ui/popups",
    "ui/GlobalRankMeter": "ui/popups",
    "ui/ServerPlutoniumPurchases": "ui/popups",
    # the level's world: its node (world/level) and the stage its bodies act on: the effects
    # holder, particles and the marks drawn on actors (world/stage)
    "levels/Level": "world/level",
    "levels/LevelGround": "world/level",
    "levels/LevelFixtureData": "world/level",
    "levels/CustomObstacle": "world/level",
    "levels/AreaForShipToAvoid": "world/level",
    "levels/LevelItemBush": "world/level",
    "levels/RayCastCallbackForExplosions": "world/level",
    "levels/RayCastCallbackForGroundOnly": "world/level",
    "hud/FrontGraphicsHolder": "world/stage",
    "hud/Box2dParticle": "world/stage",
    "hud/HealthBar": "world/stage",
    "hud/CatchIndicator": "world/stage",
    "hud/ChallengeIndicator": "world/stage",
    "hud/WeaponChangeIndicator": "world/stage",
    "objects/CoinCollectIndicator": "world/stage",
    "objects/ActorBodyPart": "world/actors",
    "objects/CapturingNetSensor": "world/actors",
    "objects/PhysicsUtils": "world/level",
    "objects/PoisonPool.cpp": "world/objects",
    # a game popup that only the world map opens; a HUD piece of the gameplay scene
    "ui/BossChallengePopup": "scenes/worldmap",
    "popups/PlayerInventoryItem": "level/hud",
}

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


def place_of(path, unit, planned=True):
    """Where a file goes, "<layer>/<area>": FILE_PLACE (the file, then its unit),
    else its folder's place; a file already under game/<layer>/<area>/ is there.
    Not planned: the folder it is in."""
    parts = path.split(os.sep)
    if parts[0] in LAYERS and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    if not planned:
        return parts[0]
    if path in FILE_PLACE:
        return FILE_PLACE[path]
    if unit in FILE_PLACE:
        return FILE_PLACE[unit]
    return FOLDER_PLACE.get(parts[0], LAYERS[-1] + "/" + parts[0])


def layer_of_place(place):
    """The layer of a place, or of a folder as it is today (by FOLDER_PLACE)."""
    if place in FOLDER_PLACE:
        place = FOLDER_PLACE[place]
    return place.split("/")[0]


def fewest_upward_arrows(nodes, edges):
    """The fewest arrows that reach up whatever the order of the nodes, with an
    order that reaches it (bottom first): a search over the sets of nodes
    placed so far, cheap for the game's sixteen folders."""
    nodes = sorted(nodes)
    bit = {node: 1 << i for i, node in enumerate(nodes)}
    # into[i]: the nodes with an arrow to node i; placing it above a set of
    # nodes makes their arrows into it reach up.
    into = [sum(bit[s] for s in nodes if v in edges.get(s, ())) for v in nodes]
    best = {0: (0, [])}
    for _ in nodes:
        grown = {}
        for placed, (cost, order) in best.items():
            for i, node in enumerate(nodes):
                if placed & bit[node]:
                    continue
                key = placed | bit[node]
                candidate = cost + bin(placed & into[i]).count("1")
                if key not in grown or candidate < grown[key][0]:
                    grown[key] = (candidate, order + [node])
        best = grown
    return next(iter(best.values())) if best else (0, [])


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
    planned = "--folders" not in argv
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files, includes, units = read_graph(root)
    place = {f: place_of(f, units[f], planned) for f in files}
    layer = {f: layer_of_place(place[f]) for f in files}
    if "--places" in argv:
        for f in files:
            print(f"game/{f} -> game/{place[f]}/{os.path.basename(f)}")
        return 0
    rank = LAYERS.index
    place_rank = lambda p: rank(layer_of_place(p))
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
    what = "areas (game/<layer>/<area>)" if planned else "folders"
    print(f"game/: {len(files)} files in {len(areas)} {what}, {len(includes)} includes of game files")
    print()
    if planned:
        print_arrows("arrows between layers", layer_arrows, rank)
        print()
    print_arrows(f"arrows between {what}", area_arrows, place_rank)
    area_up = [a for a in area_arrows if place_rank(a[0]) < place_rank(a[1])]
    area_same = [a for a in area_arrows if place_rank(a[0]) == place_rank(a[1])]
    two_way = [a for a in area_arrows if a[0] < a[1] and (a[1], a[0]) in area_arrows]
    print(f"  reaching up the stack: {len(area_up)} arrows ({sum(area_arrows[a] for a in area_up)} includes)")
    print(f"  between {what} of the same layer: {len(area_same)} arrows")
    print(f"  two-way (each includes the other): {len(two_way)} pairs")
    fewest = None
    if len(areas) <= 20:
        fewest, order = fewest_upward_arrows(areas, area_edges)
        print(f"  reaching up whatever the order: at least {fewest} arrows, as in")
        print(f"    {' < '.join(order)}")
    if planned:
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
    if planned:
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
    fewest_text = f"; at least {fewest} in any order" if fewest is not None else ""
    print(f"summary: {len(area_arrows)} arrows between {what}, {len(area_up)} reaching up "
          f"(+{len(area_same)} within a layer{fewest_text}), {len(area_circles)} circles between {what}, "
          f"{len(cross)} file circles across them, {len(header_pairs)} pairs of headers including each other"
          + (f"; {len(upward)} includes and {len(upward_names)} forward declarations reaching up" if planned else ""))
    return 1 if ((upward or upward_names) if planned else area_up) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
