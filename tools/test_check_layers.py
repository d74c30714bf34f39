#!/usr/bin/env python3
"""The include checker on small trees and on a copy of the real one: each wrong-way or wrongly
spelled include is named, right-way ones are not."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_layers  # noqa: E402

REPOSITORY = Path(__file__).resolve().parent.parent

# (including file below src/, or the repository when it starts with app/ or backend/, include
# line, reported?, files that exist beside it)
CASES = [
    # between the layers
    ("engine/Runtime.cpp", '#include "engine/Time.h"', False, []),
    ("engine/Runtime.cpp", '#include "engine/Result.h"', False, []),
    ("engine/Runtime.cpp", '#include "kits/tween/Tween.h"', True, []),
    ("engine/Runtime.cpp", '#include "game/core/GameManager.h"', True, []),
    ("engine/Runtime.cpp", '#include "present/Window.h"', True, []),
    ("engine/Runtime.cpp", '#include "protocol/Words.h"', True, []),
    ("engine/ui/Button.cpp", "#include <vector>", False, []),
    ("engine/ui/Button.cpp", '#include "stb_truetype.h"', False, []),  # a system header
    ("kits/tween/Tween.cpp", '#include "engine/Runtime.h"', False, []),
    ("kits/tween/Tween.cpp", '#include "kits/spline/SplinePath.h"', False, []),
    ("kits/tween/Tween.cpp", '#include "game/enums/Enums.h"', True, []),
    ("kits/privacy/RegionService.h", '#include "protocol/RegionAnswer.h"', False, []),
    ("present/Window.cpp", '#include "engine/Runtime.h"', False, []),
    ("present/Window.cpp", '#include "kits/tween/Tween.h"', True, []),
    ("present/Window.cpp", '#include "game/GameBoot.h"', True, []),
    ("game/race/PathFollower.cpp", '#include "present/Window.h"', True, []),
    ("game/race/PathFollower.cpp", '#include "kits/spline/SplinePath.h"', False, []),
    ("game/config/BackendClient.h", '#include "protocol/Form.h"', False, []),
    ("game/config/BackendClient.cpp", '#include "backend/Exchanges.h"', True, []),
    ("game/GameBoot.cpp", '#include "app/Balance.h"', True, []),
    ("protocol/Words.h", '#include "protocol/Parsed.h"', False, []),
    ("protocol/Words.h", '#include "engine/EnumNames.h"', True, []),
    ("protocol/Words.h", '#include "engine/Result.h"', True, []),
    ("protocol/Words.h", '#include "game/enums/Enums.h"', True, []),
    ("engine/Result.h", '#include "engine/Log.h"', True, []),  # the basics stand alone
    ("engine/FileDescriptor.h", '#include "engine/Result.h"', False, []),
    ("backend/Store.h", '#include "protocol/Words.h"', False, []),
    ("backend/Store.h", '#include "backend/Database.h"', False, []),
    ("backend/Store.h", '#include "engine/Result.h"', False, []),
    ("backend/MediaFolder.cpp", '#include "engine/FileDescriptor.h"', False, []),
    ("backend/Store.h", '#include "engine/Runtime.h"', True, []),
    ("backend/Store.h", '#include "game/enums/Enums.h"', True, []),
    ("backend/Store.h", '#include "kits/crypto/Sha256.h"', True, []),
    ("backend/Store.h", '#include "../src/game/enums/Enums.h"', True, []),
    ("app/main.cpp", '#include "game/GameBoot.h"', False, []),
    ("app/main.cpp", '#include "present/Window.h"', False, []),
    ("app/main.cpp", '#include "app/Balance.h"', False, []),
    ("app/main.cpp", '#include "backend/Server.h"', True, []),
    # the game's folders, lowest first
    ("game/config/VarnSettings.h", '#include "game/enums/Enums.h"', False, []),
    ("game/enums/Enums.h", '#include "game/config/VarnSettings.h"', True, []),
    ("game/config/VarnSettings.h", '#include "game/core/Enums.h"', True, []),  # core is above
    ("game/config/VarnSettings.cpp", '#include "game/core/GameManager.h"', True, []),
    ("game/config/VarnSettings.cpp", '#include "game/ads/SylvexSettings.h"', True, []),
    ("game/core/GameManager.cpp", '#include "game/persistence/SaveData.h"', False, []),
    ("game/core/GameManager.cpp", '#include "game/frontend/FadeSystem.h"', True, []),
    ("game/core/GameManager.cpp", '#include "game/gameplay/Varn_GamePlay.h"', True, []),
    ("game/race/PathFollower.cpp", '#include "game/core/RaceController.h"', False, []),
    ("game/race/PathFollower.cpp", '#include "game/gameplay/Varn_GamePlay.h"', True, []),
    ("game/race/PathFollower.cpp", '#include "game/GameBoot.h"', True, []),
    ("game/gameplay/Varn_GamePlay.cpp", '#include "game/frontend/FadeSystem.h"', False, []),
    ("game/GameBoot.cpp", '#include "game/gameplay/Autoplay.h"', False, []),
    ("game/core/GameManager.cpp", '#include "game/shop/Store.h"', True, []),  # no place yet
    ("game/ads/Sylvex.cpp", '#include "game/houseads/TorvelAds.h"', False, []),
    ("game/houseads/TorvelAds.h", '#include "game/ads/Sylvex.h"', True, []),
    ("game/houseads/TorvelAdsShows.cpp", '#include "game/ads/Sylvex.h"', True, []),  # its host
    # every spelling of a path
    ("game/core/GameManager.cpp", '#include "../frontend/FadeSystem.h"', True, []),
    ("game/core/GameManager.cpp", '#include "../persistence/SaveData.h"', True,
     ["game/persistence/SaveData.h"]),
    ("game/core/GameManager.cpp", '#include "Helper.h"', True, ["game/core/Helper.h"]),
    ("engine/Runtime.cpp", '#include "./engine/Time.h"', True, []),
    ("engine/Runtime.cpp", '#include "engine//Time.h"', True, []),
    ("engine/Runtime.cpp", "#include <engine/Time.h>", True, []),
    ("engine/Runtime.cpp", '#  include  "engine/Time.h"', False, []),
    ("engine/Runtime.cpp", '#include "engine/../game/core/GameManager.h"', True, []),
    ("kits/tween/Tween.cpp", '#include "kits/../../app/AdvertRun.h"', True, ["../app/AdvertRun.h"]),
    ("engine/Runtime.cpp", '#include "src/game/GameBoot.h"', True, ["game/GameBoot.h"]),
    ("engine/Runtime.cpp", '#include "../../tests/GameTest.h"', True, ["../tests/GameTest.h"]),
]

# The four injections into the real tree: (file, include line) — engine -> app,
# game -> backend, kits -> app through "../", backend -> gameplay.
INJECTIONS = [
    ("src/engine/Runtime.cpp", '#include "app/AdvertRun.h"'),
    ("src/game/config/BackendClient.cpp", '#include "backend/Store.h"'),
    ("src/kits/tween/Tween.cpp", '#include "../../../app/WindowedRun.h"'),
    ("backend/Store.cpp", '#include "game/gameplay/Varn_GamePlay.h"'),
]


def tree_path(relative):
    """Where a case's file lies, relative to the repository."""
    if relative.startswith(("backend/", "app/")):
        return relative
    return os.path.normpath(f"src/{relative}")


def make_tree(root, files):
    for relative, text in files.items():
        path = Path(root) / tree_path(relative)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


class CheckLayersTest(unittest.TestCase):
    def test_each_include_is_judged_by_its_layers_and_spelling(self):
        for including, line, reported, present in CASES:
            with self.subTest(including=including, line=line), tempfile.TemporaryDirectory() as root:
                make_tree(root, {name: "// there\n" for name in present})
                make_tree(root, {including: f"// a file\n{line}\n"})
                messages = check_layers.check(root)
                if reported:
                    self.assertEqual(len(messages), 1, messages)
                    self.assertTrue(messages[0].startswith(f"{tree_path(including)}:2: "),
                                    messages)
                else:
                    self.assertEqual(messages, [])

    def test_a_link_that_leads_out_of_its_layer_is_named_and_followed(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"game/core/GameManager.h": "// the game state\n",
                             "kits/tween/Tween.cpp": '#include "kits/borrowed/core/GameManager.h"\n',
                             "kits/spline/Inside.h": "// a kit\n"})
            os.symlink(Path(root) / "src/game", Path(root) / "src/kits/borrowed")
            os.symlink(Path(root) / "src/kits/spline/Inside.h", Path(root) / "src/kits/Alias.h")
            messages = check_layers.check(root)
            self.assertEqual(len(messages), 2, messages)
            self.assertTrue(any(m.startswith("src/kits/borrowed:1: a link to src/game")
                                for m in messages), messages)
            self.assertTrue(any(m.startswith("src/kits/tween/Tween.cpp:1: ") and
                                "kits may not include game" in m for m in messages), messages)

    def test_folders_without_a_place_are_named(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"game/shop/Store.cpp": '#include "engine/Runtime.h"\n',
                             "tools/Helper.h": "// not a layer\n"})
            messages = check_layers.check(root)
            self.assertEqual(len(messages), 2, messages)
            self.assertTrue(any(m.startswith("src/game/shop/Store.cpp:1:") and "shop" in m
                                for m in messages), messages)
            self.assertTrue(any(m.startswith("src/tools/: no layer") for m in messages), messages)

    def test_the_injected_wrong_way_includes_are_found_in_the_real_tree(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("src", "app", "backend"):
                shutil.copytree(REPOSITORY / folder, Path(root) / folder, symlinks=True)
            self.assertEqual(check_layers.check(root), [])
            for relative, line in INJECTIONS:
                path = Path(root) / relative
                path.write_text(path.read_text() + line + "\n")
            messages = check_layers.check(root)
            self.assertEqual(len(messages), len(INJECTIONS), messages)
            for relative, line in INJECTIONS:
                spelled = line.split(None, 1)[1]
                self.assertTrue(any(m.startswith(f"{relative}:") and spelled in m and "may not" in m
                                    for m in messages), (relative, messages))

    def test_the_command_fails_naming_file_and_line(self):
        script = Path(check_layers.__file__)
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {
                "game/frontend/Menu.cpp": '#include "game/core/GameManager.h"\n',
                "game/core/GameManager.cpp": '#include <string>\n\n#include "game/frontend/Menu.h"\n',
            })
            run = subprocess.run([sys.executable, str(script), root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stdout + run.stderr)
            self.assertIn('src/game/core/GameManager.cpp:3: includes "game/frontend/Menu.h"',
                          run.stdout)
            self.assertNotIn("Menu.cpp", run.stdout)

            (Path(root) / "src/game/core/GameManager.cpp").write_text('#include "game/core/X.h"\n')
            run = subprocess.run([sys.executable, str(script), root], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    unittest.main()
