#!/usr/bin/env python3
"""The protocol library's include root holds the protocol alone: a source compiled the way the
library's own are reaches every protocol header, and an include of another layer does not compile.

    include_root_test.py CXX PROTOCOL_INCLUDE_ROOT
"""

import subprocess
import sys
import tempfile
from pathlib import Path

CASES = [
    ('#include "protocol/HouseAdExchanges.h"\n#include "protocol/JsonHelper.h"\n', True),
    ('#include "protocol/Words.h"\n#include "engine/Result.h"\n', False),
    ('#include "protocol/Words.h"\n#include "game/core/Enums.h"\n', False),
    ('#include "protocol/Words.h"\n#include "backend/Store.h"\n', False),
]


def compiles(compiler, root, text):
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "probe.cpp"
        source.write_text(text + "int main() { return 0; }\n")
        run = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", f"-I{root}", str(source)],
                             capture_output=True, text=True)
        return run.returncode == 0, run.stderr


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    compiler, root = argv[1], argv[2]
    failures = 0
    for text, expected in CASES:
        ok, errors = compiles(compiler, root, text)
        wrong_way = not expected and "No such file or directory" not in errors
        if ok != expected or wrong_way:
            failures += 1
            print(f"FAILED: {text.strip()!r} should {'' if expected else 'not '}compile"
                  f"{' for want of the header' if not expected else ''}:\n{errors}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
