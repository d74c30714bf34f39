#!/usr/bin/env python3
"""Fails on an #include that runs the wrong way between the layers, or that is spelled so that
the build's include roots cannot judge it.

    python3 tools/check_layers.py [ROOT]    # ROOT: the repository (default: this script's)

The layers (docs/ARCHITECTURE.md), each a target of the build with an include root of its own:
protocol; basics (the engine's header-only Result.h and FileDescriptor.h); engine -> basics;
kits -> engine, protocol; game -> kits, engine, protocol; present -> engine; app -> every layer
but the backend; backend -> basics, protocol. Inside src/game a folder is one rank: it includes
only itself and the folders before it in GAME_ORDER; the files at the top of src/game (the
component list, the start-up) may include every folder, and no folder includes them. tests/,
bench/ and fuzz/ are not checked.

The build refuses a wrong-way include spelled from a root ("game/core/X.h" from the engine names
no file there), but not one that finds its file another way. So an include of the project's own
headers is spelled from its layer's root, in quotes, with no "..", "." or doubled slash, and no
bare name relying on the includer's folder; a link inside a layer's folder may not lead out of
that folder. An include is judged by the file it reaches (links followed), whatever its spelling.

Each fault is printed as "file:line: ..." and the exit status is 1.
"""

import os
import posixpath
import re
import sys
from pathlib import Path

# Which layers each layer may include.
MAY_INCLUDE = {
    "protocol": {"protocol"},
    "basics": {"basics"},
    "engine": {"basics", "engine"},
    "kits": {"basics", "engine", "protocol", "kits"},
    "game": {"basics", "engine", "protocol", "kits", "game"},
    "present": {"basics", "engine", "present"},
    "app": {"basics", "engine", "protocol", "kits", "game", "present", "app"},
    "backend": {"basics", "protocol", "backend"},
}
# Layers whose folder sits at the top of the repository rather than in src/.
TOP_LEVEL = {"app", "backend"}
# The engine's header-only files the backend shares (CMakeLists.txt, chainline_basics).
BASICS = {"src/engine/Result.h", "src/engine/FileDescriptor.h"}

# The game's folders, lowest first: a folder is one rank. The house-ad system ranks below the
# wrapper that adds it and drives it: it reaches the wrapper only through the host interface it
# defines itself (houseads/HouseAdHost.h).
GAME_ORDER = ["enums", "config", "persistence", "core", "houseads", "ads", "race", "frontend",
              "gameplay"]
GAME_TOP = "the top of src/game"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def layer_of(relative):
    """The layer of a path relative to the repository, or None outside the layers."""
    if relative in BASICS:
        return "basics"
    top, _, below = relative.partition("/")
    if top in TOP_LEVEL:
        return top
    if top != "src":
        return None
    layer = below.partition("/")[0]
    return layer if layer in MAY_INCLUDE and layer not in TOP_LEVEL and "/" in below else None


def game_place(inside_game):
    """(rank, name) of a path below src/game: the rank is a number, or None for a folder with no
    place in GAME_ORDER."""
    if "/" not in inside_game:
        return len(GAME_ORDER), GAME_TOP
    folder = inside_game.split("/", 1)[0]
    if folder in GAME_ORDER:
        return GAME_ORDER.index(folder), f"game/{folder}/"
    return None, f"game/{folder}/"


def canonical(relative):
    """How an include of the file at `relative` is spelled from its layer's root."""
    return relative[len("src/"):] if relative.startswith("src/") else relative


def reached(root, includer, bracket, spelled):
    """The file an include reaches, relative to the repository with links followed, or None when
    it lies outside (a system header). Tried as the compiler would: the includer's folder for the
    quoted form, then the roots; a file that exists nowhere is placed by its layer prefix or, when
    it climbs with "..", next to the includer."""
    beside = [includer.parent] if bracket == '"' else []
    for folder in beside + [root / "src", root]:
        candidate = folder / spelled
        if candidate.is_file():
            try:
                return Path(os.path.realpath(candidate)).relative_to(root).as_posix()
            except ValueError:
                return None
    # Nowhere on disk (yet): by its layer prefix, else next to the includer.
    tidy = posixpath.normpath(spelled)
    first = tidy.split("/", 1)[0]
    if first in TOP_LEVEL:
        return tidy
    if first in MAY_INCLUDE:
        return "src/" + tidy
    # Quoted, with no layer prefix: a system header, unless it climbs into the tree.
    if bracket != '"' or ".." not in tidy.split("/"):
        return None
    try:
        return Path(os.path.normpath(includer.parent / spelled)).relative_to(root).as_posix()
    except ValueError:
        return None


def direction_problem(source, target):
    """Why the file at `source` may not include the one at `target` (paths relative to the
    repository), or None."""
    source_layer, target_layer = layer_of(source), layer_of(target)
    if target_layer is None:
        return f"{target} belongs to no layer"
    if target_layer not in MAY_INCLUDE[source_layer]:
        return f"{source_layer} may not include {target_layer}"
    if source_layer != "game" or target_layer != "game":
        return None
    target_rank, target_name = game_place(target[len("src/game/"):])
    source_rank, source_name = game_place(source[len("src/game/"):])
    if target_rank is None:
        return f"the game folder {target_name} has no place in the order"
    if source_rank is not None and target_rank > source_rank:
        return f"{source_name} may not include {target_name}"
    return None


def spelling_problem(bracket, spelled, target):
    """Why an include that runs the right way is spelled wrongly, or None."""
    wanted = canonical(target)
    if bracket == '"' and spelled == wanted:
        return None
    return f'spell it "{wanted}": the build\'s include roots judge only that spelling'


def sources(root):
    """Every source below the layers' folders, links included, links to folders not entered."""
    folders = [root / "src"] + [root / top for top in sorted(TOP_LEVEL)]
    found = []
    for folder in folders:
        for directory, subfolders, files in os.walk(folder):
            for name in files + subfolders:
                path = Path(directory) / name
                if path.suffix in SOURCES or path.is_symlink():
                    found.append(path)
    return sorted(found)


def link_problem(root, path, shown):
    """Why a link inside a layer's folder is wrong: it leads out of the folder it stands in."""
    real = Path(os.path.realpath(path))
    home = root / shown.split("/", 2)[0] if layer_of(shown) in TOP_LEVEL else \
        root / "/".join(shown.split("/", 2)[:2])
    if real == home or home in real.parents:
        return None
    try:
        where = real.relative_to(root).as_posix()
    except ValueError:
        where = str(real)
    return (f"a link to {where}, out of {home.relative_to(root).as_posix()}/: the build's roots "
            f"reach through it")


def check(root):
    """Messages "file:line: ..." for every fault below root's layers."""
    root = Path(os.path.realpath(root))
    messages = []
    src = root / "src"
    if src.is_dir():
        for entry in sorted(src.iterdir()):
            if entry.is_dir() and entry.name not in MAY_INCLUDE:
                messages.append(f"src/{entry.name}/: no layer of that name; add it to the "
                                f"build, tools/check_layers.py and docs/ARCHITECTURE.md")
    for path in sources(root):
        shown = path.relative_to(root).as_posix()
        layer = layer_of(shown)
        if layer is None:
            continue
        if path.is_symlink():
            why = link_problem(root, path, shown)
            if why:
                messages.append(f"{shown}:1: {why}")
            if path.is_dir() or not path.exists():
                continue
        rank, name = game_place(shown[len("src/game/"):]) if layer == "game" else (0, "")
        if rank is None:
            messages.append(f"{shown}:1: the game folder {name} has no place in the order; add "
                            f"it to tools/check_layers.py and docs/ARCHITECTURE.md")
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, spelled = match.groups()
            target = reached(root, path, bracket, spelled)
            if target is None:
                continue
            why = direction_problem(shown, target) or spelling_problem(bracket, spelled, target)
            if why:
                written = f'"{spelled}"' if bracket == '"' else f"<{spelled}>"
                messages.append(f"{shown}:{number}: includes {written}: {why}")
    return messages


def order_text():
    return ", ".join(f"{folder}/" for folder in GAME_ORDER)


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
        print(f"{len(messages)} fault(s). Layers: protocol; basics; engine -> basics; kits -> "
              f"engine, protocol; game -> kits, engine, protocol; present -> engine; app -> all "
              f"but backend; backend -> basics, protocol. Game folders, lowest first: "
              f"{order_text()}; includes spelled \"layer/path\" in quotes")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
