#!/usr/bin/env python3
"""Builds the two Debian packages from a build tree, unpacks them into a temporary root as dpkg
would, and runs what they hold from there: the game's --version and a headless autoplay race, the
backend answering its probe, the game's folders where Linux keeps them, and the desktop files
through their validators."""
import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.request

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=kw.pop("timeout", 300), **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def check_xdg_folders(game, env, tmp):
    """The installed game, run as a player runs it, keeps its save in the XDG data folder, its
    media cache in the cache folder (moving what an earlier version left in the data folder) and,
    windowed, its log in the state folder."""
    homes = {v: os.path.join(tmp, v.lower()) for v in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME")}
    player = dict(env, HOME=os.path.join(tmp, "home"), **homes)
    for v in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
        player.pop(v, None)
    data = os.path.join(homes["XDG_DATA_HOME"], "chainline")
    cache = os.path.join(homes["XDG_CACHE_HOME"], "chainline")
    state = os.path.join(homes["XDG_STATE_HOME"], "chainline")
    os.makedirs(os.path.join(data, "2001"))
    with open(os.path.join(data, "2001", "icon.png"), "w") as f:
        f.write("an icon an earlier version cached")

    headless = run([game, "--headless", "--frames", "2"], env=player)
    check(headless.returncode == 0 and os.path.isfile(os.path.join(data, "SavedGame.json")),
          "the unpacked game saves in $XDG_DATA_HOME/chainline" +
          ("" if headless.returncode == 0 else f" (exit {headless.returncode}: {headless.stderr[-2000:]})"))
    check(os.path.isfile(os.path.join(cache, "2001", "icon.png")) and
          not os.path.exists(os.path.join(data, "2001")),
          "the media cache moved to $XDG_CACHE_HOME/chainline")
    check(not os.path.exists(state) and not os.path.exists(player["HOME"]),
          "headless, no log file and nothing under $HOME")

    # Mesa's software GL leaks in ways no suppression reaches (sanitizer builds).
    shown = dict(player, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                 ASAN_OPTIONS="detect_leaks=0")
    windowed = run([game, "--frames", "3"], env=shown)
    if windowed.returncode != 0 and "no window" in windowed.stderr:
        print("skip the windowed log: no OpenGL window here: " + windowed.stderr.strip())
        return
    log = os.path.join(state, "chainline.log")
    text = open(log).read() if os.path.isfile(log) else ""
    check(windowed.returncode == 0 and "(windowed): data folder " + data in text,
          "the windowed game keeps its log in $XDG_STATE_HOME/chainline" +
          ("" if windowed.returncode == 0 else f" (exit {windowed.returncode}: {windowed.stderr[-2000:]})"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--cpack", required=True)
    ap.add_argument("--version", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="chainline-packages-") as tmp:
        made = run([a.cpack, "-G", "DEB", "--config", os.path.join(a.build, "CPackConfig.cmake"),
                    "-B", os.path.join(tmp, "pkg")], cwd=a.build)
        check(made.returncode == 0, "cpack writes the packages" + ("" if made.returncode == 0
                                                                    else ":\n" + made.stdout + made.stderr))
        # CPack's staging copy of the installed tree is not needed once the packages exist: a
        # sanitizer build's programs make it large on a small disk.
        shutil.rmtree(os.path.join(tmp, "pkg", "_CPack_Packages"), ignore_errors=True)
        root = os.path.join(tmp, "root")
        for name in ("chainline", "chainline-backend"):
            deb = os.path.join(tmp, "pkg", f"{name}_{a.version}_amd64.deb")
            check(os.path.isfile(deb), f"{os.path.basename(deb)} is written")
            if not os.path.isfile(deb):
                return 1
            check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, f"{name} unpacks")
            fields = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
            check("libc6" in fields, f"{name} declares its library dependencies")
            if name == "chainline":
                check("libnotify4" in fields, "chainline depends on libnotify4 (desktop notifications)")
        game = os.path.join(root, "usr/bin/chainline")
        env = dict(os.environ)
        for v in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(v, None)

        version = run([game, "--version"], env=env)
        check(version.stdout.strip() == f"Chainline Rush {a.version}",
              f"the unpacked game prints its version ({version.stdout.strip()!r})")

        race = run([game, "--headless", "--autoplay", "--races", "1", "--data-dir",
                    os.path.join(tmp, "data")], env=env, timeout=600)
        check(race.returncode == 0 and re.search(r"^race 1 level \d+ sublevel \d+ result (win|loss)",
                                                 race.stdout, re.M) is not None,
              "the unpacked game plays a race from its own share/chainline" +
              ("" if race.returncode == 0 else f" (exit {race.returncode}: {race.stderr[-2000:]})"))

        check_xdg_folders(game, env, tmp)

        backend = os.path.join(root, "usr/bin/chainline-backend")
        server = subprocess.Popen([backend, "serve", "--db", os.path.join(tmp, "backend.db")],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            first = server.stdout.readline().strip()
            address = first.split(" ", 2)[2] if first.startswith("listening on ") else None
            check(address is not None, f"the unpacked backend says where it listens ({first!r})")
            if address:
                with urllib.request.urlopen(address, timeout=10) as reply:
                    check(reply.read().decode() == "OK", "the unpacked backend answers its probe")
        finally:
            server.terminate()
            server.wait(timeout=30)

        apps = glob.glob(os.path.join(root, "usr/share/applications/*.desktop"))
        check(len(apps) == 1, "one desktop entry")
        for f in apps:
            v = run(["desktop-file-validate", f])
            check(v.returncode == 0 and not v.stdout.strip(), "desktop-file-validate: " + (v.stdout.strip() or "clean"))
        infos = glob.glob(os.path.join(root, "usr/share/metainfo/*.metainfo.xml"))
        check(len(infos) == 1, "one AppStream metainfo file")
        for f in infos:
            v = run(["appstreamcli", "validate", "--no-net", f])
            check(v.returncode == 0, "appstreamcli validate" + ("" if v.returncode == 0 else ":\n" + v.stdout))
        app_id = os.path.basename(apps[0])[: -len(".desktop")] if apps else "?"
        for size in (64, 128, 256, 512):
            icon = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{app_id}.png")
            check(os.path.isfile(icon) and png_size(icon) == (size, size), f"the {size}px icon")
        check(os.path.isfile(os.path.join(root, f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg")),
              "the scalable icon")
        for licence in ("usr/share/doc/chainline/copyright", "usr/share/doc/chainline/LICENSE-DejaVu.txt"):
            check(os.path.isfile(os.path.join(root, licence)), licence)
        check(os.path.isfile(os.path.join(root, "usr/lib/systemd/system/chainline-backend.service")),
              "the backend's systemd unit")
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
