#!/usr/bin/env python3
"""The game's icon, as SVG and as PNG in the sizes desktops look for, from one description of its
shapes (Python 3, standard library only).

    python3 tools/gen_icons.py --out DIR --name ID   # DIR/<size>x<size>/apps/ID.png, DIR/scalable/apps/ID.svg
"""
import argparse
import math
import struct
import sys
import zlib
from pathlib import Path

SIZES = (64, 128, 256, 512)
ORANGE = (255, 140, 26)
NIGHT = (16, 20, 36)
WHITE = (255, 255, 255)
TEETH = 12

# Shapes in a unit square, y down, drawn in order: (kind, colour, parameters).
SHAPES = [("rounded", ORANGE, (0.0, 0.0, 1.0, 1.0, 0.2))]
SHAPES += [("circle", NIGHT, (0.5 + 0.335 * math.cos(2 * math.pi * i / TEETH),
                              0.5 + 0.335 * math.sin(2 * math.pi * i / TEETH), 0.05))
           for i in range(TEETH)]
SHAPES += [
    ("ring", NIGHT, (0.5, 0.5, 0.31, 0.2)),
    ("circle", WHITE, (0.5, 0.5, 0.09)),
    ("circle", NIGHT, (0.5, 0.5, 0.035)),
]


def distance(kind, p, x, y):
    """Signed distance from (x, y) to the shape's edge: negative inside."""
    if kind == "circle":
        cx, cy, r = p
        return math.hypot(x - cx, y - cy) - r
    if kind == "ring":
        cx, cy, outer, inner = p
        d = math.hypot(x - cx, y - cy)
        return max(d - outer, inner - d)
    x0, y0, x1, y1, r = p
    qx = abs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r)
    qy = abs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def render(size):
    """RGBA rows; edges antialiased by their distance in pixels."""
    rows = []
    for py in range(size):
        row = bytearray()
        y = (py + 0.5) / size
        for px in range(size):
            x = (px + 0.5) / size
            r = g = b = a = 0.0
            for kind, colour, params in SHAPES:
                cover = min(1.0, max(0.0, 0.5 - distance(kind, params, x, y) * size))
                if cover <= 0:
                    continue
                # "over" compositing in premultiplied form
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(size):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    raw = b"".join(b"\0" + row for row in render(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    def hexcolour(c):
        return "#%02x%02x%02x" % c
    def n(v):
        return ("%.4f" % (v * 512)).rstrip("0").rstrip(".")
    parts = []
    for kind, colour, p in SHAPES:
        fill = hexcolour(colour)
        if kind == "circle":
            parts.append(f'<circle cx="{n(p[0])}" cy="{n(p[1])}" r="{n(p[2])}" fill="{fill}"/>')
        elif kind == "ring":
            cx, cy, outer, inner = p
            parts.append(f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n((outer + inner) / 2)}" '
                         f'fill="none" stroke="{fill}" stroke-width="{n(outer - inner)}"/>')
        else:
            x0, y0, x1, y1, r = p
            parts.append(f'<rect x="{n(x0)}" y="{n(y0)}" width="{n(x1 - x0)}" height="{n(y1 - y0)}" '
                         f'rx="{n(r)}" fill="{fill}"/>')
    body = "\n  ".join(parts)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">\n'
            f"  {body}\n</svg>\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--name", required=True, help="the icon's name: the application's id")
    ap.add_argument("--list", action="store_true", help="print the files it writes")
    args = ap.parse_args()
    files = {args.out / f"{s}x{s}" / "apps" / f"{args.name}.png": (lambda s=s: png(s))
             for s in SIZES}
    files[args.out / "scalable" / "apps" / f"{args.name}.svg"] = lambda: svg().encode()
    if args.list:
        print("\n".join(str(f) for f in files))
        return 0
    for path, make in files.items():
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
