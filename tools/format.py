#!/usr/bin/env python3
"""clang-format over the project's C++ sources, one list for `make format` and for its check.

    python3 tools/format.py [ROOT]           # rewrites the files in place
    python3 tools/format.py --check [ROOT]   # changes nothing; exit 1 naming each unformatted file

The files are the .h and .cpp files git tracks or would track (new ones not yet added count too);
outside a git checkout, those below src/, app/, tests/ and bench/. The style is .clang-format at the
root, applied by the clang-format that scripts/setup installs (Debian 12: version 14).
"""

import argparse
import shutil
import subprocess
import sys
from pathlib import Path

SUFFIXES = (".h", ".cpp")
FOLDERS = ("src", "app", "tests", "bench")


def sources(root):
    try:
        listed = subprocess.run(
            ["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard",
             "-z", "--"] + [f"*{s}" for s in SUFFIXES],
            capture_output=True, text=True, check=True).stdout.split("\0")
        files = [root / name for name in listed if name]
    except (OSError, subprocess.CalledProcessError):
        files = [p for folder in FOLDERS for s in SUFFIXES for p in (root / folder).rglob(f"*{s}")]
    # A tracked file deleted in the working tree is not there to format.
    return sorted(p for p in files if p.is_file())


def main(argv):
    parser = argparse.ArgumentParser(description="clang-format the project's C++ sources")
    parser.add_argument("--check", action="store_true", help="report, do not rewrite")
    parser.add_argument("root", nargs="?", default=Path(__file__).resolve().parent.parent,
                        type=Path)
    args = parser.parse_args(argv[1:])
    clang_format = shutil.which("clang-format")
    if clang_format is None:
        print("format: clang-format not found; scripts/setup installs it", file=sys.stderr)
        return 2
    files = sources(args.root.resolve())
    if not files:
        print(f"format: no C++ sources below {args.root}", file=sys.stderr)
        return 2
    mode = ["--dry-run", "--Werror"] if args.check else ["-i"]
    run = subprocess.run([clang_format, *mode, *map(str, files)], capture_output=True, text=True)
    if not args.check:
        sys.stderr.write(run.stderr)
        return run.returncode
    unformatted = sorted({line.split(":", 1)[0] for line in run.stderr.splitlines()
                          if ": error: code should be clang-formatted" in line})
    for name in unformatted:
        print(f"{Path(name).relative_to(args.root.resolve())}: not clang-formatted")
    if run.returncode != 0:
        if not unformatted:
            sys.stderr.write(run.stderr)
        version = subprocess.run([clang_format, "--version"], capture_output=True, text=True)
        print(f"run `make format` ({version.stdout.strip()})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
