#!/usr/bin/env python3
"""The include checker on small trees: each wrong-way include is named, right-way ones are not."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_layers  # noqa: E402

# (including file below src/, or below backend/ when it starts so, include line, reported?)
CASES = [
    ("engine/Runtime.cpp", '#include "engine/Time.h"', False),
    ("engine/Runtime.cpp", '#include "kits/tween/Tween.h"', True),
    ("engine/Runtime.cpp", '#include "game/core/GameManager.h"', True),
    ("engine/Runtime.cpp", '#include "present/Window.h"', True),
    ("engine/ui/Button.cpp", "#include <vector>", False),
    ("kits/tween/Tween.cpp", '#include "engine/Runtime.h"', False),
    ("kits/tween/Tween.cpp", '#include "kits/spline/SplinePath.h"', False),
    ("kits/tween/Tween.cpp", '#include "game/core/Enums.h"', True),
    ("present/Window.cpp", '#include "engine/Runtime.h"', False),
    ("present/Window.cpp", '#include "kits/tween/Tween.h"', True),
    ("present/Window.cpp", '#include "game/GameBoot.h"', True),
    ("game/race/PathFollower.cpp", '#include "present/Window.h"', True),
    ("game/race/PathFollower.cpp", '#include "kits/spline/SplinePath.h"', False),
    ("game/config/VarnSettings.h", '#include "game/core/Enums.h"', False),
    ("game/config/VarnSettings.cpp", '#include "game/core/GameManager.h"', True),
    ("game/config/VarnSettings.cpp", '#include "game/ads/SylvexSettings.h"', True),
    ("game/core/GameManager.cpp", '#include "game/persistence/SaveData.h"', False),
    ("game/core/GameManager.cpp", '#include "game/frontend/FadeSystem.h"', True),
    ("game/core/GameManager.cpp", '#include "game/gameplay/Varn_GamePlay.h"', True),
    ("game/race/PathFollower.cpp", '#include "game/core/RaceController.h"', False),
    ("game/race/PathFollower.cpp", '#include "game/gameplay/Varn_GamePlay.h"', True),
    ("game/race/PathFollower.cpp", '#include "game/GameBoot.h"', True),
    ("game/gameplay/Varn_GamePlay.cpp", '#include "game/frontend/FadeSystem.h"', False),
    ("game/GameBoot.cpp", '#include "game/gameplay/Autoplay.h"', False),
    ("game/ads/Sylvex.cpp", '#include "game/houseads/TorvelAds.h"', False),
    ("game/houseads/TorvelAdsShows.cpp", '#include "game/ads/Sylvex.h"', True),  # its host, above
    ("game/houseads/TorvelAds.h", '#include "game/ads/SylvexSettings.h"', True),
    ("game/core/GameManager.cpp", '#include "Helper.h"', False),  # next to it: core
    ("game/core/GameManager.cpp", '#include "../frontend/FadeSystem.h"', True),
    ("game/core/GameManager.cpp", '#include "game/shop/Store.h"', True),  # no place yet
    ("protocol/Words.h", '#include "protocol/Parsed.h"', False),
    ("protocol/Words.h", '#include "engine/EnumNames.h"', True),
    ("protocol/Words.h", '#include "game/core/Enums.h"', True),
    ("protocol/Words.h", '#include "../engine/Result.h"', True),
    ("kits/privacy/RegionService.h", '#include "protocol/RegionAnswer.h"', False),
    ("game/config/BackendClient.h", '#include "protocol/Form.h"', False),
    ("game/config/BackendClient.cpp", '#include "backend/Exchanges.h"', True),
    ("engine/web/WebClient.cpp", '#include "protocol/Form.h"', True),
    ("backend/Store.h", '#include "protocol/Words.h"', False),
    ("backend/Store.h", '#include "backend/Database.h"', False),
    ("backend/Store.h", '#include "engine/Result.h"', False),
    ("backend/Store.h", '#include "game/core/Enums.h"', True),
    ("backend/Store.h", '#include "kits/crypto/Sha256.h"', True),
    ("backend/Store.h", '#include "../src/game/core/Enums.h"', True),
]


def tree_path(relative):
    """Where a case's file lies, relative to the repository."""
    return relative if relative.startswith("backend/") else f"src/{relative}"


def make_tree(root, files):
    for relative, text in files.items():
        path = Path(root) / tree_path(relative)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


class CheckLayersTest(unittest.TestCase):
    def test_each_include_is_judged_by_its_layers(self):
        for including, line, reported in CASES:
            with self.subTest(including=including, line=line), tempfile.TemporaryDirectory() as root:
                make_tree(root, {including: f"// a file\n{line}\n"})
                messages = check_layers.check(root)
                if reported:
                    self.assertEqual(len(messages), 1, messages)
                    self.assertTrue(messages[0].startswith(f"{tree_path(including)}:2: "),
                                    messages)
                else:
                    self.assertEqual(messages, [])

    def test_a_folder_without_a_place_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"game/shop/Store.cpp": '#include "engine/Runtime.h"\n'})
            messages = check_layers.check(root)
            self.assertEqual(len(messages), 1, messages)
            self.assertIn("src/game/shop/Store.cpp:1:", messages[0])
            self.assertIn("shop", messages[0])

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
