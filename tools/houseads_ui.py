#!/usr/bin/env python3
"""Writes the seven house-ad view templates for both orientations under
assets/Resources/TorvelInteractive/Sylvex/TorvelAds/Prefabs/{Landscape,Portrait}/, and the
pictures they draw with (rating stars, close ring, disc) under .../TorvelAds/Sprites/. Standard
library only; the output is deterministic.

    python3 tools/houseads_ui.py            # writes into the source tree's assets/
    python3 tools/houseads_ui.py --check    # exits 1 when a committed file differs

Every view has its own canvas, drawn above the screens; the view component on the root names its
widgets by path. The pictures, names and texts in the templates are placeholders the views replace.
"""

import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

from frontend_ui import centred, image, num, obj, rect, stretch, text, vec
from gen_levels import to_text

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
BASE = "TorvelInteractive/Sylvex/TorvelAds/"
SPRITES = BASE + "Sprites/"
STARS = SPRITES + "RatingStars"
RING = SPRITES + "CloseRing"
DISC = SPRITES + "Disc"

CANVAS = {"Landscape": (1920, 1080), "Portrait": (1080, 1920)}

WHITE = (1, 1, 1, 1)
INK = (0.09, 0.1, 0.16, 1)
CARD = (0.97, 0.97, 0.99, 1)
CARD_TEXT = (0.12, 0.13, 0.2, 1)
MUTED = (0.42, 0.45, 0.55, 1)
GOLD = (1, 0.78, 0.15, 1)
STAR_BACK = (0.78, 0.8, 0.86, 1)
GREEN = (0.13, 0.7, 0.35, 1)
BADGE = (1, 0.75, 0.1, 1)
DIM = (0, 0, 0, 0.88)
BACKDROP = (0.32, 0.33, 0.38, 1)  # tints the background picture down behind the main one
PLACEHOLDER = (0.2, 0.22, 0.3, 1)


# ---------------------------------------------------------------------------------------------
# Pieces
# ---------------------------------------------------------------------------------------------

def anchored(anchor, pos, size):
    return rect(anchor, pos=pos, size=size)


def raw(name, layout, color=WHITE, children=(), active=True):
    return obj(name, [layout, {"type": "RawImage", "color": vec(*color)}], children, active)


def label(name, value, layout, font, color=CARD_TEXT, align="MiddleLeft", active=True):
    return text(name, value, layout, font, color, align, active)


def sprite(name, path, layout, color, **extra):
    return obj(name, [layout, image(color, sprite=path, raycastTarget=False, **extra)])


def call(component, action):
    return {"target": "", "component": component, "action": action}


def button(name, caption, layout, color, font, calls=(), children=()):
    w, h = layout["sizeDelta"]
    return obj(name, [layout, image(color), {"type": "Button", "onClick": list(calls)}],
               [label("Label", caption, centred((0, 0), (w, h)), font, WHITE, "MiddleCenter"),
                *children])


def rating(layout, star_height, count_font):
    """Five stars, filled to the made-up rating, and the made-up number of ratings after them."""
    w, h = star_height * 5, star_height
    stars = anchored((0, 0.5), (w / 2, 0), (w, h))
    return obj("Rating", [layout], [
        sprite("StarsBack", STARS, stars, STAR_BACK),
        sprite("StarsFill", STARS, stars, GOLD, imageType="Filled", fillMethod="Horizontal",
               fillAmount=0.9),
        label("RatingCount", "(12.3K)", anchored((0, 0.5), (w + 14 + 110, 0), (220, h)),
              count_font, MUTED),
    ])


def ad_badge(layout):
    return obj("AdBadge", [layout, image(BADGE, raycastTarget=False)], [
        label("Label", "AD", centred((0, 0), layout["sizeDelta"]), 22, INK, "MiddleCenter")])


def close_button(layout, with_ring):
    """A round button with a cross; the still interstitial's ring fills around it as it unlocks.
    The interstitials bind it in code; a banner's is bound here. Once it shows, the keyboard's
    focus starts on it rather than on the advertised game."""
    w, _ = layout["sizeDelta"]
    ring = [sprite("CloseFill", RING, centred((0, 0), (w + 16, w + 16)), GOLD,
                   imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=0)]
    return obj("CloseBtn", [layout, image((0.1, 0.1, 0.12, 0.85), sprite=DISC),
                            {"type": "Button", "onClick": []}, {"type": "FirstFocus"}],
               [*(ring if with_ring else []),
                label("Cross", "X", centred((0, 0), (w, w)), int(w * 0.45), WHITE, "MiddleCenter")])


def countdown(layout):
    """The video interstitial's remaining seconds inside a ring that empties as the video plays."""
    w, _ = layout["sizeDelta"]
    return obj("Countdown", [layout, image((0.1, 0.1, 0.12, 0.85), sprite=DISC,
                                           raycastTarget=False)], [
        sprite("CloseFill", RING, centred((0, 0), (w + 16, w + 16)), GOLD, imageType="Filled",
               fillMethod="Radial360", fillOrigin=2, fillAmount=1),
        label("VideoTimer", "30", centred((0, 0), (w, w)), int(w * 0.42), WHITE, "MiddleCenter"),
    ])


def loader(layout):
    w, h = layout["sizeDelta"]
    return obj("LoaderPanel", [layout, image((0.05, 0.06, 0.1, 0.9))], [
        sprite("Spinner", RING, centred((0, 24), (110, 110)), GOLD, imageType="Filled",
               fillMethod="Radial360", fillOrigin=2, fillAmount=0.7),
        label("Label", "LOADING...", centred((0, -70), (w, 60)), 32, WHITE, "MiddleCenter"),
    ], active=False)


def view_root(name, sorting, view_component, children, extra=()):
    canvas_size = view_component.pop("_canvas")
    return obj(name, [{"type": "Canvas", "referenceResolution": vec(*canvas_size),
                       "matchWidthOrHeight": 0.5, "sortingOrder": sorting},
                      *extra, view_component], children)


def ad_data(root, **paths):
    """The TorvelAdData record: every widget by its path under the view's root."""
    keys = ("Name", "PromoText", "Icon", "AdBG", "AdImage", "RateStarsFill", "RateStarsValue",
            "CloseBtn", "CloseFill", "DownloadBtn")
    return {k: (root + paths[k] if k in paths else None) for k in keys}


def info_block(width, icon, name_font, promo_font, star):
    """Icon, name, promotional text and rating side by side, for cards and banners."""
    gap = 24
    text_w = width - icon - gap
    x = icon + gap + text_w / 2
    return [
        raw("Icon", anchored((0, 0.5), (icon / 2, 0), (icon, icon))),
        label("Name", "Game Name", anchored((0, 0.5), (x, icon * 0.32), (text_w, name_font + 16)),
              name_font),
        label("PromoText", "Promotional text", anchored((0, 0.5), (x, 0), (text_w, promo_font + 14)),
              promo_font, MUTED),
        rating(anchored((0, 0.5), (icon + gap + 5 * star / 2, -icon * 0.32), (5 * star, star)),
               star, int(star * 0.75)),
    ]


# ---------------------------------------------------------------------------------------------
# The views
# ---------------------------------------------------------------------------------------------

def icon_ad(orientation):
    tile = (250, 330)
    layout = anchored((0, 0.5), (175, 60 if orientation == "Landscape" else 300), tile)
    star = 34
    tile_obj = obj("Tile", [layout, image(CARD), {"type": "Button", "onClick": []}], [
        raw("Icon", anchored((0.5, 1), (0, -110), (190, 190))),
        label("Name", "Game Name", anchored((0.5, 0), (0, 98), (230, 44)), 28, CARD_TEXT,
              "MiddleCenter"),
        obj("Rating", [anchored((0.5, 0), (0, 52), (5 * star, star))], [
            sprite("StarsBack", STARS, stretch(), STAR_BACK),
            sprite("StarsFill", STARS, stretch(), GOLD, imageType="Filled",
                   fillMethod="Horizontal", fillAmount=0.9)]),
        label("RatingCount", "(12.3K)", anchored((0.5, 0), (0, 18), (230, 30)), 22, MUTED,
              "MiddleCenter"),
        ad_badge(anchored((1, 1), (-28, -20), (48, 30))),
    ])
    fields = {"type": "TorvelAdsIcon", "_canvas": CANVAS[orientation], "IconTime": 12,
              "Components": {"Name": "Tile/Name", "Icon": "Tile/Icon",
                             "RateStarsFill": "Tile/Rating/StarsFill",
                             "RateStarsValue": "Tile/RatingCount", "DownloadBtn": "Tile"}}
    return view_root("IconAd", 120, fields, [tile_obj])


def banner_ad(orientation):
    width = 1200 if orientation == "Landscape" else 1060
    size = (width, 150)
    panel = "Panel/"
    info = info_block(width - 420, 118, 34, 26, 28)
    body = obj("Info", [anchored((0, 0.5), (24 + (width - 420) / 2, 0), (width - 420, 130))], info)
    children = [
        body,
        button("DownloadBtn", "INSTALL", anchored((1, 0.5), (-190, 0), (230, 92)), GREEN, 34),
        ad_badge(anchored((0, 1), (30, -16), (48, 28))),
        close_button(anchored((1, 1), (-30, -30), (48, 48)), False),
    ]
    children[-1]["components"][2]["onClick"] = [call("TorvelAdsBanner", "CloseInterstitial")]
    fields = {"type": "TorvelAdsBanner", "_canvas": CANVAS[orientation],
              "Components": ad_data(panel, Name="Info/Name", PromoText="Info/PromoText",
                                    Icon="Info/Icon", RateStarsFill="Info/Rating/StarsFill",
                                    RateStarsValue="Info/Rating/RatingCount",
                                    CloseBtn="CloseBtn", DownloadBtn="DownloadBtn")}
    panel_obj = obj("Panel", [anchored((0.5, 0), (0, 90), size), image(CARD)], children)
    return view_root("BannerAd", 110, fields, [panel_obj])


def bottom_card(orientation, width):
    """The interstitials' card under the picture: who the game is and the install button."""
    height = 220
    y = 150 if orientation == "Landscape" else 330
    info = info_block(width - 440, 160, 44, 30, 36)
    return obj("Card", [anchored((0.5, 0), (0, y), (width, height)), image(CARD)], [
        obj("Info", [anchored((0, 0.5), (30 + (width - 440) / 2, 0), (width - 440, 180))], info),
        button("DownloadBtn", "INSTALL", anchored((1, 0.5), (-200, 0), (320, 120)), GREEN, 46),
    ])


def picture_size(orientation):
    return (1280, 720) if orientation == "Landscape" else (1000, 562)


def picture_y(orientation):
    return 110 if orientation == "Landscape" else 260


def interstitial_paths(video=False):
    card = "Card/Info/"
    paths = dict(Name=card + "Name", PromoText=card + "PromoText", Icon=card + "Icon",
                 AdBG="AdBG", AdImage="Frame/AdImage", RateStarsFill=card + "Rating/StarsFill",
                 RateStarsValue=card + "Rating/RatingCount", CloseBtn="CloseBtn",
                 DownloadBtn="Card/DownloadBtn")
    paths["CloseFill"] = "Countdown/CloseFill" if video else "CloseBtn/CloseFill"
    return ad_data("", **paths)


def frame(orientation, inner):
    w, h = picture_size(orientation)
    return obj("Frame", [centred((0, picture_y(orientation)), (w + 16, h + 16)), image(WHITE)],
               [raw("AdImage", centred((0, 0), (w, h)), WHITE), *inner])


def interstitial_ad(orientation):
    w, _ = CANVAS[orientation]
    close = close_button(anchored((1, 1), (-80, -80), (90, 90)), True)
    close["components"][2]["interactable"] = False
    children = [
        obj("Backdrop", [stretch(), image(DIM)]),
        raw("AdBG", stretch(), BACKDROP),
        frame(orientation, [ad_badge(anchored((0, 1), (40, -26), (60, 36)))]),
        bottom_card(orientation, min(w - 80, 1500)),
        close,
    ]
    fields = {"type": "TorvelAdsInterstitial", "_canvas": CANVAS[orientation],
              "Components": interstitial_paths()}
    return view_root("InterstitialAd", 150, fields, children)


def player(surface):
    """The view's own video player, drawing into the surface its raw image shows."""
    return {"type": "VideoPlayer", "playOnAwake": False, "isLooping": False,
            "targetImage": surface}


def interstitial_video_ad(orientation):
    w, _ = CANVAS[orientation]
    pw, ph = picture_size(orientation)
    close = close_button(anchored((1, 1), (-200, -80), (90, 90)), False)
    close["active"] = False
    replay = button("ReplayButton", "REPLAY", centred((0, 0), (300, 110)), (0.1, 0.1, 0.14, 0.85),
                    44, [call("TorvelAdsInterstitialVideo", "ReplayVideo")])
    replay["active"] = False
    children = [
        obj("Backdrop", [stretch(), image(DIM)]),
        raw("AdBG", stretch(), BACKDROP),
        frame(orientation, [loader(centred((0, 0), (pw, ph))), replay,
                            ad_badge(anchored((0, 1), (40, -26), (60, 36)))]),
        bottom_card(orientation, min(w - 80, 1500)),
        countdown(anchored((1, 1), (-80, -80), (90, 90))),
        close,
    ]
    fields = {"type": "TorvelAdsInterstitialVideo", "_canvas": CANVAS[orientation],
              "Components": interstitial_paths(video=True),
              "LoaderPanel": "Frame/LoaderPanel", "ReplayButton": "Frame/ReplayButton",
              "VideoTimer": "Countdown/VideoTimer"}
    return view_root("InterstitialVideoAd", 160, fields, children, [player("Frame/AdImage")])


def native_panel(orientation, inner_picture):
    """A card laid out in a screen: the picture above, who the game is and install below."""
    size = (620, 600) if orientation == "Landscape" else (960, 800)
    layout = (anchored((1, 0.5), (-350, -40), size) if orientation == "Landscape"
              else anchored((0.5, 0), (0, 560), size))
    w, h = size
    pic_h = round((w - 40) * 9 / 16)
    info = info_block(w - 40, 110, 32, 24, 28)
    return obj("Panel", [layout, image(CARD)], [
        obj("Media", [anchored((0.5, 1), (0, -20 - pic_h / 2), (w - 40, pic_h)),
                      image(PLACEHOLDER)], inner_picture(w - 40, pic_h)),
        obj("Info", [anchored((0.5, 0), (0, 110 + 70), (w - 40, 120))], info),
        button("DownloadBtn", "INSTALL", anchored((0.5, 0), (0, 60), (w - 40, 84)), GREEN, 36),
        ad_badge(anchored((0, 1), (44, -38), (52, 30))),
    ])


def native_paths(root, video=False):
    info = root + "Info/"
    return ad_data("", Name=info + "Name", PromoText=info + "PromoText", Icon=info + "Icon",
                   AdImage=root + "Media/AdImage", RateStarsFill=info + "Rating/StarsFill",
                   RateStarsValue=info + "Rating/RatingCount", DownloadBtn=root + "DownloadBtn")


def native_ad(orientation):
    panel = native_panel(orientation, lambda w, h: [raw("AdImage", stretch(), WHITE)])
    fields = {"type": "TorvelAdsNative", "_canvas": CANVAS[orientation],
              "Components": native_paths("Panel/"), "NativeObject": "Panel"}
    return view_root("NativeAd", 100, fields, [panel])


def native_video_ad(orientation):
    panel = native_panel(orientation, lambda w, h: [raw("AdImage", stretch(), WHITE),
                                                    loader(stretch())])
    fields = {"type": "TorvelAdsNativeVideo", "_canvas": CANVAS[orientation],
              "Components": native_paths("Panel/", True), "NativeObject": "Panel",
              "LoaderPanel": "Panel/Media/LoaderPanel"}
    return view_root("NativeVideoAd", 100, fields, [panel],
                     [player("Panel/Media/AdImage")])


def video_ad(orientation):
    size = (640, 470) if orientation == "Landscape" else (900, 630)
    layout = (anchored((1, 0), (-350, 290), size) if orientation == "Landscape"
              else anchored((0.5, 0), (0, 600), size))
    w, h = size
    pic_h = round((w - 24) * 9 / 16)
    panel = obj("Panel", [layout, image(INK)], [
        raw("Surface", anchored((0.5, 1), (0, -12 - pic_h / 2), (w - 24, pic_h)), WHITE),
        label("AppName", "Game Name", anchored((0, 0), (24 + (w - 300) / 2, (h - pic_h - 12) / 2),
                                                 (w - 300, 60)), 34, WHITE),
        button("InstallButton", "PLAY NOW", anchored((1, 0), (-130, (h - pic_h - 12) / 2),
                                                     (220, 70)), GREEN, 30),
        ad_badge(anchored((0, 1), (40, -30), (52, 30))),
    ])
    fields = {"type": "TorvelAdsVideo", "_canvas": CANVAS[orientation], "AppName": "Panel/AppName",
              "VideoObject": "Panel"}
    return view_root("VideoAd", 100, fields, [panel], [player("Panel/Surface")])


VIEWS = {"IconAd": icon_ad, "BannerAd": banner_ad, "InterstitialAd": interstitial_ad,
         "InterstitialVideoAd": interstitial_video_ad, "NativeAd": native_ad,
         "NativeVideoAd": native_video_ad, "VideoAd": video_ad}


# ---------------------------------------------------------------------------------------------
# Pictures: white shapes with soft edges, tinted by the images that show them
# ---------------------------------------------------------------------------------------------

def png(width, height, alpha):
    """An RGBA PNG of white pixels with the given coverage (0..1 per pixel, rows top down)."""
    rows = b"".join(b"\0" + bytes(v for a in alpha[y * width:(y + 1) * width]
                                  for v in (255, 255, 255, round(a * 255)))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def coverage(width, height, inside, samples=4):
    out = []
    for y in range(height):
        for x in range(width):
            hits = sum(inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                       for i in range(samples) for j in range(samples))
            out.append(hits / (samples * samples))
    return out


def star_points(cx, cy, outer, inner):
    return [(cx + (outer if k % 2 == 0 else inner) * math.sin(k * math.pi / 5),
             cy - (outer if k % 2 == 0 else inner) * math.cos(k * math.pi / 5))
            for k in range(10)]


def in_polygon(px, py, points):
    inside = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def stars_png():
    cell, width = 48, 240
    stars = [star_points(cell * (i + 0.5), cell * 0.53, cell * 0.47, cell * 0.2) for i in range(5)]
    return png(width, cell, coverage(width, cell,
                                     lambda x, y: any(in_polygon(x, y, s) for s in stars)))


def ring_png(size=96, thickness=0.16):
    c = size / 2

    def inside(x, y):
        d = math.hypot(x - c, y - c) / c
        return 1 - thickness <= d <= 1
    return png(size, size, coverage(size, size, inside))


def disc_png(size=96):
    c = size / 2
    return png(size, size, coverage(size, size, lambda x, y: math.hypot(x - c, y - c) <= c))


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

def outputs():
    files = {}
    for orientation in CANVAS:
        for name, build in VIEWS.items():
            path = "Resources/%sPrefabs/%s/%s.json" % (BASE, orientation, name)
            files[path] = (to_text(build(orientation)) + "\n").encode()
    files["Resources/%s.png" % STARS] = stars_png()
    files["Resources/%s.png" % RING] = ring_png()
    files["Resources/%s.png" % DISC] = disc_png()
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--assets", type=Path, default=ASSETS)
    args = parser.parse_args()
    stale = []
    for relative, content in outputs().items():
        path = args.assets / relative
        same = path.exists() and path.read_bytes() == content
        if args.check:
            if not same:
                stale.append(relative)
        elif not same:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(content)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
