#!/usr/bin/env python3
"""Fails on an #include that runs the wrong way between the layers of src/ and the backend.

    python3 tools/check_layers.py [ROOT]    # ROOT: the repository (default: this script's)

The layers (docs/ARCHITECTURE.md): engine <- kits <- game, present -> engine, and the protocol
below kits, game and backend, including no other layer. The backend (backend/) includes the
protocol and the engine's facilities, never the game. Nothing in src/ includes present; app/ and
tests/ are not checked. Inside game, a folder includes only itself and the folders listed before
it in GAME_ORDER; the files at the top of src/game (the component list, the start-up) may include
every folder, and no folder includes them.

Each wrong include is printed as "file:line: ..." and the exit status is 1.
"""

import re
import sys
from pathlib import Path

# Which top-level layers each layer may include.
MAY_INCLUDE = {
    "protocol": {"protocol"},
    "engine": {"engine"},
    "kits": {"engine", "kits", "protocol"},
    "game": {"engine", "kits", "protocol", "game"},
    "present": {"engine", "present"},
    "backend": {"engine", "protocol", "backend"},
}
# Layers whose folder sits at the top of the repository rather than in src/.
TOP_LEVEL = {"backend"}

# The game's folders, lowest first. An entry may name single files of a folder; a file takes the
# first entry that names it or its folder.
GAME_ORDER = [
    ("core vocabulary", ["core/Enums.h"]),
    ("config", ["config/"]),
    ("persistence", ["persistence/"]),
    ("core", ["core/"]),
    # The wrapper adds the house-ad system and drives it; the system reaches the wrapper only
    # through the host interface it defines itself (houseads/HouseAdHost.h).
    ("houseads", ["houseads/"]),
    ("ads", ["ads/"]),
    ("race", ["race/"]),
    ("frontend", ["frontend/"]),
    ("gameplay", ["gameplay/"]),
]
GAME_TOP = "the top of src/game"

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def order_text():
    parts = []
    for name, members in GAME_ORDER:
        files = [m for m in members if not m.endswith("/")]
        parts.append(f"{name} ({', '.join(files)})" if files else name)
    return ", ".join(parts)


def game_place(inside_game):
    """(rank, name) of a path below src/game; rank None for a folder with no place."""
    if "/" not in inside_game:
        return len(GAME_ORDER), GAME_TOP
    for rank, (name, members) in enumerate(GAME_ORDER):
        for member in members:
            if inside_game == member or (member.endswith("/") and inside_game.startswith(member)):
                return rank, name
    return None, inside_game.split("/", 1)[0]


def place(relative):
    """(layer, game rank, game name) of a path relative to the repository, or None outside the
    layers."""
    top, _, below = relative.partition("/")
    if top in TOP_LEVEL:
        return top, None, None
    if top != "src":
        return None
    layer, _, rest = below.partition("/")
    if layer not in MAY_INCLUDE or layer in TOP_LEVEL:
        return None
    if layer != "game":
        return layer, None, None
    rank, name = game_place(rest)
    return layer, rank, name


def resolve(root, including, target):
    """The included file relative to the repository: by its layer prefix, else next to the
    includer."""
    first = target.split("/", 1)[0]
    if first in TOP_LEVEL:
        return target
    if first in MAY_INCLUDE:
        return "src/" + target
    beside = (including.parent / target).resolve()
    try:
        return beside.relative_to(root.resolve()).as_posix()
    except ValueError:
        return None


def problem(source, target):
    """Why `source` may not include `target` (both (layer, rank, name)), or None."""
    if target[0] not in MAY_INCLUDE[source[0]]:
        return f"{source[0]} may not include {target[0]}"
    if source[0] != "game" or target[0] != "game":
        return None
    if target[1] is None:
        return f"the game folder {target[2]} has no place in the order"
    if source[1] is not None and target[1] > source[1]:
        return f"game/{source[2]} may not include game/{target[2]}"
    return None


def sources(root):
    """The checked files: every source below src/ and the top-level layers' folders."""
    folders = [root / "src"] + [root / top for top in sorted(TOP_LEVEL)]
    return sorted(p for folder in folders if folder.is_dir() for p in folder.rglob("*")
                  if p.suffix in SOURCES and p.is_file())


def check(root):
    """Messages "file:line: ..." for every wrong-way include below root/src and root/backend."""
    root = Path(root)
    messages = []
    for path in sources(root):
        shown = path.relative_to(root).as_posix()
        source = place(shown)
        if source is None:
            continue
        if source[0] == "game" and source[1] is None:
            messages.append(f"{shown}:1: the game folder {source[2]} has no place in the "
                            f"order; add it to tools/check_layers.py and docs/ARCHITECTURE.md")
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            resolved = resolve(root, path, match.group(1))
            target = place(resolved) if resolved else None
            if target is None:
                continue
            why = problem(source, target)
            if why:
                messages.append(f'{shown}:{number}: includes "{match.group(1)}": {why}')
    return messages


def main(argv):
    if len(argv) > 2:
        print("usage: check_layers.py [ROOT]", file=sys.stderr)
        return 2
    root = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent.parent
    if not (root / "src").is_dir():
        print(f"check_layers: no src/ folder in {root}", file=sys.stderr)
        return 2
    messages = check(root)
    for message in messages:
        print(message)
    if messages:
        print(f"{len(messages)} include(s) run the wrong way. Layers: engine <- kits <- game, "
              f"present -> engine only, protocol below kits, game and backend; backend -> "
              f"engine, protocol; game folders, lowest first: {order_text()}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
