#!/usr/bin/env python3
"""Writes the seven house-ad view templates for both orientations under
assets/Resources/TorvelInteractive/Sylvex/TorvelAds/Prefabs/{Landscape,Portrait}/, and the
pictures they draw with (rating stars, close ring, disc) under .../TorvelAds/Sprites/. Standard
library only; the output is deterministic.

    python3 tools/houseads_ui.py            # writes into the source tree's assets/
    python3 tools/houseads_ui.py --check    # exits 1 when a committed file differs

Every view has its own canvas: the views laid out in a screen (icon, banner, video, native) draw
above the screens and under what opens over them, the interstitials over all of that
(src/engine/ui/UiBands.h). Each view's visible part carries the UiRole "Advert", so tools that look
at the screen see the advert's own rectangle. The view component on the root names its widgets by
path. The pictures, names and texts in the templates are placeholders the views replace.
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

# Sorting orders, in the bands of src/engine/ui/UiBands.h.
SCREEN_ADVERTS = 100
INTERSTITIALS = 300

ADVERT = {"type": "UiRole", "role": "Advert"}
TAKES_BACK = {"type": "BackButton"}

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


def rating(layout, star_height, count_font, count_width=220):
    """Five stars, filled to the made-up rating, and the made-up number of ratings after them."""
    w, h = star_height * 5, star_height
    stars = anchored((0, 0.5), (w / 2, 0), (w, h))
    return obj("Rating", [layout], [
        sprite("StarsBack", STARS, stars, STAR_BACK),
        sprite("StarsFill", STARS, stars, GOLD, imageType="Filled", fillMethod="Horizontal",
               fillAmount=0.9),
        label("RatingCount", "(12.3K)",
              anchored((0, 0.5), (w + 14 + count_width / 2, 0), (count_width, h)), count_font,
              MUTED),
    ])


def ad_badge(layout):
    return obj("AdBadge", [layout, image(BADGE, raycastTarget=False)], [
        label("Label", "AD", centred((0, 0), layout["sizeDelta"]), 22, INK, "MiddleCenter")])


def close_button(layout, with_ring, takes_back=True):
    """A round button with a cross; the still interstitial's ring fills around it as it unlocks.
    The interstitials bind it in code and Back presses it once it can be pressed; a banner's is
    bound here and leaves Back to the screen. Once it shows, the keyboard's focus starts on it
    rather than on the advertised game."""
    w, _ = layout["sizeDelta"]
    ring = [sprite("CloseFill", RING, centred((0, 0), (w + 16, w + 16)), GOLD,
                   imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=0)]
    return obj("CloseBtn", [layout, image((0.1, 0.1, 0.12, 0.85), sprite=DISC),
                            {"type": "Button", "onClick": []}, {"type": "FirstFocus"},
                            *([TAKES_BACK] if takes_back else [])],
               [*(ring if with_ring else []),
                label("Cross", "X", centred((0, 0), (w, w)), int(w * 0.45), WHITE, "MiddleCenter")])


def countdown(layout):
    """The video interstitial's remaining seconds inside a ring that empties as the video plays.
    The seconds are the group's own text, so hiding the label at the video's end takes the disc
    and the ring with it."""
    w, _ = layout["sizeDelta"]
    seconds = {"type": "Text", "text": "30", "fontSize": int(w * 0.42), "color": vec(*WHITE),
               "alignment": "MiddleCenter"}
    return obj("Countdown", [layout, image((0.1, 0.1, 0.12, 0.85), sprite=DISC,
                                           raycastTarget=False), seconds], [
        sprite("CloseFill", RING, centred((0, 0), (w + 16, w + 16)), GOLD, imageType="Filled",
               fillMethod="Radial360", fillOrigin=2, fillAmount=1),
    ])


def loader(layout):
    w, h = layout["sizeDelta"]
    return obj("LoaderPanel", [layout, image((0.05, 0.06, 0.1, 0.9))], [
        sprite("Spinner", RING, centred((0, 24), (110, 110)), GOLD, imageType="Filled",
               fillMethod="Radial360", fillOrigin=2, fillAmount=0.7),
        label("Label", "LOADING...", centred((0, -70), (w, 60)), 32, WHITE, "MiddleCenter"),
    ], active=False)


def keep_clear(target, places):
    """The target moves to the first of its places that covers no button of the screen (nor a
    text, where one is free of both) and hides while none is free. Places are (anchor, offset)."""
    return {"type": "KeepClear", "target": target,
            "places": [{"anchor": vec(*a), "position": vec(*p)} for a, p in places]}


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
    if orientation == "Landscape":  # the menu's sides, left first, beside its middle column
        places = [((0, 0.5), (175, 60)), ((0, 0.5), (175, -80)), ((1, 0.5), (-175, 60)),
                  ((1, 0.5), (-175, -80)), ((0, 0.5), (175, 200))]
    else:
        places = [((0, 0.5), (175, 300)), ((1, 0.5), (-175, 300)), ((0, 0.5), (175, -300)),
                  ((1, 0.5), (-175, -300))]
    anchor, pos = places[0]
    layout = anchored(anchor, pos, tile)
    star = 34
    tile_obj = obj("Tile", [layout, image(CARD), {"type": "Button", "onClick": []}, ADVERT], [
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
    return view_root("IconAd", SCREEN_ADVERTS + 20, fields, [tile_obj],
                     [keep_clear("Tile", places)])


def banner_ad(orientation):
    """Stands in for a network banner: the same strip at the bottom of the screen (110 units, as
    the test network's), which the screens keep their buttons out of."""
    width = 1200 if orientation == "Landscape" else 1060
    size = (width, 110)
    panel = "Panel/"
    info = info_block(width - 380, 92, 30, 22, 22)
    body = obj("Info", [anchored((0, 0.5), (20 + (width - 380) / 2, 0), (width - 380, 104))], info)
    children = [
        body,
        button("DownloadBtn", "INSTALL", anchored((1, 0.5), (-170, 0), (200, 76)), GREEN, 30),
        ad_badge(anchored((0, 1), (28, -14), (44, 26))),
        close_button(anchored((1, 1), (-26, -26), (40, 40)), False, takes_back=False),
    ]
    children[-1]["components"][2]["onClick"] = [call("TorvelAdsBanner", "CloseInterstitial")]
    fields = {"type": "TorvelAdsBanner", "_canvas": CANVAS[orientation],
              "Components": ad_data(panel, Name="Info/Name", PromoText="Info/PromoText",
                                    Icon="Info/Icon", RateStarsFill="Info/Rating/StarsFill",
                                    RateStarsValue="Info/Rating/RatingCount",
                                    CloseBtn="CloseBtn", DownloadBtn="DownloadBtn")}
    panel_obj = obj("Panel", [anchored((0.5, 0), (0, 55), size), image(CARD), ADVERT], children)
    return view_root("BannerAd", SCREEN_ADVERTS, fields, [panel_obj])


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
    return view_root("InterstitialAd", INTERSTITIALS, fields, children, [ADVERT])


def player(surface):
    """The view's own video player, drawing into the surface its raw image shows."""
    return {"type": "VideoPlayer", "playOnAwake": False, "isLooping": False,
            "targetImage": surface}


def interstitial_video_ad(orientation):
    w, _ = CANVAS[orientation]
    pw, ph = picture_size(orientation)
    # The close button takes the corner; the seconds sit beside it and go at the video's end.
    close = close_button(anchored((1, 1), (-80, -80), (90, 90)), False)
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
        countdown(anchored((1, 1), (-200, -80), (90, 90))),
        close,
    ]
    fields = {"type": "TorvelAdsInterstitialVideo", "_canvas": CANVAS[orientation],
              "Components": interstitial_paths(video=True),
              "LoaderPanel": "Frame/LoaderPanel", "ReplayButton": "Frame/ReplayButton",
              "VideoTimer": "Countdown"}
    return view_root("InterstitialVideoAd", INTERSTITIALS + 10, fields, children,
                     [ADVERT, player("Frame/AdImage")])


def native_places(orientation):
    """Beside the pause panel's window: right of it, else left of it."""
    if orientation == "Landscape":
        return [((1, 0.5), (-200, 0)), ((0, 0.5), (200, 0))]
    return [((0.5, 0), (0, 300)), ((0.5, 1), (0, -330))]


def native_panel(orientation, inner_picture):
    """A card laid out in a screen: the picture, who the game is, its line and install. In
    landscape it is narrow, to fit beside a centred dialogue at the smallest window."""
    anchor, pos = native_places(orientation)[0]
    if orientation == "Landscape":
        w, h = 360, 500
        inner, pic_h = w - 40, 180
        media = obj("Media", [anchored((0.5, 1), (0, -20 - pic_h / 2), (inner, pic_h)),
                              image(PLACEHOLDER)], inner_picture(inner, pic_h))
        icon, text_x, info_h = 84, 100, 160
        info = obj("Info", [anchored((0.5, 1), (0, -20 - pic_h - 16 - info_h / 2),
                                     (inner, info_h))], [
            raw("Icon", anchored((0, 1), (icon / 2, -icon / 2), (icon, icon))),
            label("Name", "Game Name", anchored((0, 1), ((text_x + inner) / 2, -22),
                                                 (inner - text_x, 44)), 28),
            rating(anchored((0, 1), (text_x + 5 * 22 / 2, -62), (5 * 22, 22)), 22, 18,
                   count_width=90),
            label("PromoText", "Promotional text", anchored((0, 0), (inner / 2, 32), (inner, 64)),
                  22, MUTED),
        ])
    else:
        w, h = 900, 420
        inner = w - 40
        pic_w, pic_h = 352, 198
        media = obj("Media", [anchored((0, 1), (20 + pic_w / 2, -20 - pic_h / 2), (pic_w, pic_h)),
                              image(PLACEHOLDER)], inner_picture(pic_w, pic_h))
        text_w = inner - pic_w - 20
        info = obj("Info", [anchored((0, 1), (pic_w + 40 + text_w / 2, -20 - 100), (text_w, 200))],
                   info_block(text_w, 100, 30, 22, 26))
    return obj("Panel", [anchored(anchor, pos, (w, h)), image(CARD), ADVERT], [
        media, info,
        button("DownloadBtn", "INSTALL", anchored((0.5, 0), (0, 20 + 35), (inner, 70)), GREEN, 32),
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
    return view_root("NativeAd", SCREEN_ADVERTS + 10, fields, [panel],
                     [keep_clear("Panel", native_places(orientation))])


def native_video_ad(orientation):
    panel = native_panel(orientation, lambda w, h: [raw("AdImage", stretch(), WHITE),
                                                    loader(stretch())])
    fields = {"type": "TorvelAdsNativeVideo", "_canvas": CANVAS[orientation],
              "Components": native_paths("Panel/", True), "NativeObject": "Panel",
              "LoaderPanel": "Panel/Media/LoaderPanel"}
    return view_root("NativeVideoAd", SCREEN_ADVERTS + 10, fields, [panel],
                     [keep_clear("Panel", native_places(orientation)),
                      player("Panel/Media/AdImage")])


def video_ad(orientation):
    if orientation == "Landscape":  # the menu's right side, above its bottom row
        size = (440, 322)
        places = [((1, 0.5), (-230, 150)), ((1, 0.5), (-230, -20)), ((0, 0.5), (230, -60))]
    else:
        size = (900, 630)
        places = [((0.5, 0), (0, 600)), ((0.5, 1), (0, -600))]
    anchor, pos = places[0]
    layout = anchored(anchor, pos, size)
    w, h = size
    pic_h = round((w - 24) * 9 / 16)
    row = (h - pic_h - 12) / 2  # the middle of the strip under the picture
    play_w = 170 if orientation == "Landscape" else 220
    panel = obj("Panel", [layout, image(INK), ADVERT], [
        raw("Surface", anchored((0.5, 1), (0, -12 - pic_h / 2), (w - 24, pic_h)), WHITE),
        label("AppName", "Game Name", anchored((0, 0), (20 + (w - play_w - 56) / 2, row),
                                                 (w - play_w - 56, 56)),
              28 if orientation == "Landscape" else 34, WHITE),
        button("InstallButton", "PLAY NOW", anchored((1, 0), (-12 - play_w / 2, row),
                                                     (play_w, 60)), GREEN, 24),
        ad_badge(anchored((0, 1), (40, -30), (52, 30))),
    ])
    fields = {"type": "TorvelAdsVideo", "_canvas": CANVAS[orientation], "AppName": "Panel/AppName",
              "VideoObject": "Panel"}
    return view_root("VideoAd", SCREEN_ADVERTS + 10, fields, [panel],
                     [keep_clear("Panel", places), player("Panel/Surface")])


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
