#!/usr/bin/env python3
"""The build holds the layers: a tiny source compiled with a layer's own flags (include roots,
definitions and options, as the build writes them from the target's properties into
BUILD/layer-flags/LAYER.txt) compiles when it includes what the layer may include, and fails for
want of the header when it includes a layer it may not.

    layer_roots_test.py --list
    layer_roots_test.py --case NAME --flags BUILD/layer-flags --source REPOSITORY
"""

import argparse
import subprocess
import sys
import tempfile
from pathlib import Path

# One header of each layer the layer itself reaches, so a wrong-way probe fails on its wrong
# include and nothing else.
OWN = {
    "protocol": "protocol/HouseAdExchanges.h",
    "basics": "engine/Result.h",
    "engine": "engine/Runtime.h",
    "kits": "kits/privacy/RegionService.h",
    "game": "game/GameBoot.h",
    "present": "present/Window.h",
    "app": "app/WindowedRun.h",
    "backend": "backend/Server.h",
}

# (ctest name, layer whose flags compile the probe, includes after the layer's own header)
RIGHT_WAY = [
    ("RightWayIncludesCompile.Protocol", "protocol", ["protocol/JsonHelper.h"]),
    ("RightWayIncludesCompile.Basics", "basics", ["engine/FileDescriptor.h"]),
    ("RightWayIncludesCompile.Engine", "engine", ["engine/ui/UiWorld.h", "engine/Result.h"]),
    ("RightWayIncludesCompile.Kits", "kits", ["engine/Runtime.h", "kits/tween/Tween.h",
                                              "protocol/RegionAnswer.h"]),
    ("RightWayIncludesCompile.Game", "game", ["engine/Runtime.h", "kits/spline/SplinePath.h",
                                              "protocol/Words.h", "game/enums/Enums.h",
                                              "game/gameplay/Varn_GamePlay.h"]),
    ("RightWayIncludesCompile.Present", "present", ["engine/Runtime.h"]),
    ("RightWayIncludesCompile.App", "app", ["game/GameBoot.h", "present/Window.h",
                                            "kits/native/WindowedServices.h", "engine/Runtime.h"]),
    ("RightWayIncludesCompile.Backend", "backend", ["backend/Store.h", "protocol/Words.h",
                                                    "engine/Result.h",
                                                    "engine/FileDescriptor.h"]),
]

# (ctest name, layer whose flags compile the probe, the include that must name no file)
WRONG_WAY = [
    ("WrongWayIncludeFailsToCompile.EngineToApp", "engine", "app/AdvertRun.h"),
    ("WrongWayIncludeFailsToCompile.EngineToKits", "engine", "kits/tween/Tween.h"),
    ("WrongWayIncludeFailsToCompile.EngineToGame", "engine", "game/core/GameManager.h"),
    ("WrongWayIncludeFailsToCompile.EngineToPresent", "engine", "present/Window.h"),
    ("WrongWayIncludeFailsToCompile.EngineToProtocol", "engine", "protocol/Words.h"),
    ("WrongWayIncludeFailsToCompile.BasicsToEngine", "basics", "engine/Runtime.h"),
    ("WrongWayIncludeFailsToCompile.KitsToApp", "kits", "app/WindowedRun.h"),
    ("WrongWayIncludeFailsToCompile.KitsToGame", "kits", "game/enums/Enums.h"),
    ("WrongWayIncludeFailsToCompile.KitsToPresent", "kits", "present/Window.h"),
    ("WrongWayIncludeFailsToCompile.GameToBackend", "game", "backend/Store.h"),
    ("WrongWayIncludeFailsToCompile.GameToPresent", "game", "present/Window.h"),
    ("WrongWayIncludeFailsToCompile.GameToApp", "game", "app/Balance.h"),
    ("WrongWayIncludeFailsToCompile.PresentToKits", "present", "kits/tween/Tween.h"),
    ("WrongWayIncludeFailsToCompile.PresentToGame", "present", "game/GameBoot.h"),
    ("WrongWayIncludeFailsToCompile.ProtocolToEngine", "protocol", "engine/Result.h"),
    ("WrongWayIncludeFailsToCompile.ProtocolToGame", "protocol", "game/enums/Enums.h"),
    ("WrongWayIncludeFailsToCompile.ProtocolToBackend", "protocol", "backend/Store.h"),
    ("WrongWayIncludeFailsToCompile.BackendToGameplay", "backend", "game/gameplay/Varn_GamePlay.h"),
    ("WrongWayIncludeFailsToCompile.BackendToEngineRuntime", "backend", "engine/Runtime.h"),
    ("WrongWayIncludeFailsToCompile.BackendToKits", "backend", "kits/crypto/Sha256.h"),
    ("WrongWayIncludeFailsToCompile.AppToBackend", "app", "backend/Server.h"),
]

# Where a spelled include lies in the repository: the layers of src/, then the top-level ones.
TOP_LEVEL = {"app", "backend"}


def source_path(repository, include):
    first = include.split("/", 1)[0]
    return repository / include if first in TOP_LEVEL else repository / "src" / include


def read_flags(path):
    """The compiler and its arguments from a layer's flags file ("kind value" lines)."""
    compiler, arguments = None, []
    for line in path.read_text().splitlines():
        kind, _, value = line.partition(" ")
        if not value:
            continue
        if kind == "compiler":
            compiler = value
        elif kind in ("flag", "option"):
            arguments.append(value)
        elif kind == "include":
            arguments.append(f"-I{value}")
        elif kind == "define":
            arguments.append(f"-D{value}")
    if compiler is None:
        raise SystemExit(f"{path}: no compiler line")
    return compiler, arguments


def compile_probe(flags_file, includes):
    compiler, arguments = read_flags(flags_file)
    text = "".join(f'#include "{name}"\n' for name in includes) + "int main() { return 0; }\n"
    with tempfile.TemporaryDirectory() as folder:
        probe = Path(folder) / "probe.cpp"
        probe.write_text(text)
        run = subprocess.run([compiler, *arguments, "-fsyntax-only", str(probe)],
                             capture_output=True, text=True)
    return run.returncode == 0, run.stderr


def names_missing_header(errors, include):
    """The compiler stopped because it found no such header (gcc and clang spell it apart)."""
    return any(include in line and ("No such file or directory" in line or "file not found" in line)
               for line in errors.splitlines())


def run_case(name, flags, repository):
    for case, layer, includes in RIGHT_WAY:
        if case == name:
            ok, errors = compile_probe(flags / f"{layer}.txt", [OWN[layer], *includes])
            if not ok:
                print(f"{name}: the {layer} layer should reach {[OWN[layer], *includes]}:\n{errors}")
                return 1
            return 0
    for case, layer, include in WRONG_WAY:
        if case == name:
            if not source_path(repository, include).is_file():
                print(f"{name}: {include} is no file of the repository; the probe would prove "
                      f"nothing")
                return 1
            ok, errors = compile_probe(flags / f"{layer}.txt", [OWN[layer], include])
            if ok:
                print(f'{name}: the {layer} layer compiled #include "{include}"')
                return 1
            if not names_missing_header(errors, include):
                print(f"{name}: the probe failed, but not for want of {include}:\n{errors}")
                return 1
            return 0
    print(f"no case named {name}", file=sys.stderr)
    return 2


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true", help="print the case names")
    parser.add_argument("--case")
    parser.add_argument("--flags", type=Path, help="the build's layer-flags folder")
    parser.add_argument("--source", type=Path, help="the repository")
    args = parser.parse_args(argv[1:])
    if args.list:
        print("\n".join(name for name, *_ in RIGHT_WAY + WRONG_WAY))
        return 0
    if not (args.case and args.flags and args.source):
        parser.error("--case, --flags and --source go together")
    return run_case(args.case, args.flags, args.source)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
