"""How the race content looks: the colours of each level and of each rider, and the pass that
dresses the generated objects with MeshRenderer components (simple shapes sized from their
colliders) and scenery. gen_levels.py calls dress_level, dress_rider and dress_ragdoll on what it
built; nothing here changes a collider, a trigger or a path.

Each level has its own palette; a level name not listed takes one by its position in LEVEL_ORDER
(or the first)."""

# Colours as (r, g, b); alpha is always 1.
PALETTES = {
    "Tutorial": {
        "ground": (0.36, 0.62, 0.3), "road": (0.3, 0.3, 0.33), "lane": (0.38, 0.38, 0.42),
        "metal": (0.55, 0.57, 0.62), "blade": (0.85, 0.86, 0.9), "hurdle": (0.95, 0.8, 0.15),
        "post": (0.9, 0.9, 0.92), "boost": (0.1, 0.85, 1.0), "finish": (0.95, 0.25, 0.2),
        "scenery": "trees", "leaf": (0.2, 0.5, 0.2), "trunk": (0.45, 0.3, 0.18)},
    "Level_01": {
        "ground": (0.4, 0.68, 0.32), "road": (0.28, 0.28, 0.31), "lane": (0.36, 0.36, 0.4),
        "metal": (0.5, 0.52, 0.58), "blade": (0.88, 0.88, 0.92), "hurdle": (1.0, 0.78, 0.1),
        "post": (0.95, 0.95, 0.95), "boost": (0.1, 0.9, 1.0), "finish": (0.95, 0.2, 0.2),
        "scenery": "trees", "leaf": (0.18, 0.52, 0.2), "trunk": (0.45, 0.3, 0.18)},
    "Level_02": {
        "ground": (0.86, 0.72, 0.45), "road": (0.45, 0.36, 0.28), "lane": (0.55, 0.45, 0.34),
        "metal": (0.6, 0.42, 0.3), "blade": (0.92, 0.9, 0.85), "hurdle": (0.9, 0.3, 0.15),
        "post": (0.98, 0.92, 0.8), "boost": (0.2, 1.0, 0.6), "finish": (0.2, 0.45, 0.95),
        "scenery": "cacti", "leaf": (0.3, 0.55, 0.3), "trunk": (0.7, 0.5, 0.35)},
    "Level_03": {
        "ground": (0.9, 0.94, 0.98), "road": (0.35, 0.4, 0.5), "lane": (0.45, 0.52, 0.62),
        "metal": (0.3, 0.45, 0.7), "blade": (0.8, 0.9, 1.0), "hurdle": (0.95, 0.35, 0.3),
        "post": (0.25, 0.35, 0.55), "boost": (1.0, 0.55, 0.1), "finish": (0.1, 0.7, 0.4),
        "scenery": "pines", "leaf": (0.12, 0.38, 0.3), "trunk": (0.35, 0.25, 0.2)},
    "Level_04": {
        "ground": (0.2, 0.17, 0.17), "road": (0.12, 0.11, 0.12), "lane": (0.2, 0.18, 0.2),
        "metal": (0.4, 0.36, 0.34), "blade": (1.0, 0.55, 0.2), "hurdle": (1.0, 0.35, 0.05),
        "post": (0.55, 0.5, 0.48), "boost": (1.0, 0.9, 0.2), "finish": (1.0, 0.4, 0.0),
        "scenery": "rocks", "leaf": (0.75, 0.2, 0.08), "trunk": (0.3, 0.26, 0.25)},
    "Level_05": {
        "ground": (0.75, 0.52, 0.25), "road": (0.32, 0.26, 0.24), "lane": (0.42, 0.34, 0.3),
        "metal": (0.45, 0.3, 0.22), "blade": (0.95, 0.9, 0.8), "hurdle": (0.75, 0.15, 0.15),
        "post": (0.95, 0.88, 0.7), "boost": (0.55, 1.0, 0.3), "finish": (0.6, 0.2, 0.7),
        "scenery": "trees", "leaf": (0.9, 0.45, 0.1), "trunk": (0.4, 0.25, 0.15)},
    "Level_06": {
        "ground": (0.1, 0.1, 0.18), "road": (0.16, 0.16, 0.24), "lane": (0.24, 0.24, 0.36),
        "metal": (0.3, 0.3, 0.45), "blade": (1.0, 0.2, 0.6), "hurdle": (0.1, 1.0, 0.8),
        "post": (0.9, 0.2, 1.0), "boost": (1.0, 1.0, 0.2), "finish": (0.2, 0.9, 1.0),
        "scenery": "towers", "leaf": (0.2, 0.9, 1.0), "trunk": (0.9, 0.2, 1.0)},
    "Level_07": {
        "ground": (0.95, 0.72, 0.85), "road": (0.45, 0.3, 0.55), "lane": (0.58, 0.4, 0.68),
        "metal": (0.55, 0.35, 0.65), "blade": (1.0, 0.95, 1.0), "hurdle": (0.3, 0.85, 0.95),
        "post": (1.0, 1.0, 1.0), "boost": (1.0, 0.4, 0.7), "finish": (0.95, 0.85, 0.2),
        "scenery": "candy", "leaf": (1.0, 0.45, 0.65), "trunk": (1.0, 1.0, 1.0)},
}
LEVEL_ORDER = ["Level_01", "Level_02", "Level_03", "Level_04", "Level_05", "Level_06",
               "Level_07"]

# Riders by template or scene object name: bike paint, jersey, helmet. The player's riders wear
# the colours the rider selection shows them in, none of them a colour the store sells (red and
# blue paint, gold and neon helmets), so a bought one always shows.
RIDERS = {
    "PlayerRider_Ace": ((0.95, 0.45, 0.1), (0.95, 0.95, 0.95), (0.85, 0.87, 0.9)),
    "PlayerRider_Blaze": ((0.75, 0.15, 0.6), (0.15, 0.15, 0.18), (0.95, 0.95, 0.95)),
    "PlayerRider_Comet": ((0.1, 0.72, 0.68), (0.95, 0.95, 0.95), (0.12, 0.2, 0.45)),
    "AIRider_Rusty": ((0.6, 0.32, 0.15), (0.9, 0.75, 0.5), (0.45, 0.25, 0.12)),
    "AIRider_Moss": ((0.25, 0.6, 0.25), (0.85, 0.95, 0.8), (0.15, 0.4, 0.15)),
    "AIRider_Flint": ((0.45, 0.47, 0.52), (0.2, 0.2, 0.22), (0.75, 0.77, 0.8)),
    "AIRider_Vex": ((0.55, 0.2, 0.85), (0.1, 0.1, 0.12), (0.9, 0.3, 1.0)),
    "AIRider_Nova": ((0.1, 0.85, 0.85), (0.98, 0.98, 1.0), (1.0, 0.95, 0.3)),
}
DEFAULT_RIDER = ((0.8, 0.8, 0.8), (0.9, 0.9, 0.9), (0.3, 0.3, 0.3))
TYRE = (0.08, 0.08, 0.09)
SKIN = (0.93, 0.76, 0.62)

SKY = (0.55, 0.74, 0.93)  # the race camera's background, which the fog fades into
SCENERY_SPACING = 24.0
SCENERY_SIDES = (12.5, -12.5)


def _round(value):
    value = round(float(value), 4)
    if value == 0:
        return 0
    return int(value) if value == int(value) else value


def colour(rgb, alpha=1):
    return [_round(c) for c in (*rgb, alpha)]


def mesh(shape, size, rgb):
    """A MeshRenderer `size` units across. Cylinders and capsules are 2 units tall at size 1, so
    their y is halved here: sizes in this file are whole extents."""
    x, y, z = size
    if shape in ("Cylinder", "Capsule"):
        y = y / 2
    return {"type": "MeshRenderer", "shape": shape, "size": [_round(v) for v in (x, y, z)],
            "color": colour(rgb)}


def part(name, position, component, rotation=None):
    o = {"name": name, "position": [_round(v) for v in position]}
    if rotation is not None:
        o["rotation"] = [_round(v) for v in rotation]
    o["components"] = [component]
    return o


def palette_for(level_name):
    if level_name in PALETTES:
        return PALETTES[level_name]
    return PALETTES[LEVEL_ORDER[0]]


def _collider(o, kind):
    for c in o.get("components", []):
        if c["type"] == kind and not c.get("isTrigger"):
            return c
    return None


def _add(o, component):
    o.setdefault("components", []).append(component)


def _add_children(o, children):
    o.setdefault("children", []).extend(children)


def _saw_disc(blade, p):
    radius = _collider(blade, "SphereCollider")["radius"]
    # The blade turns about its own X axis, the way riders come: a disc facing them.
    _add_children(blade, [
        part("Disc", (0, 0, 0), mesh("Cylinder", (2 * radius, 0.16, 2 * radius), p["blade"]),
             rotation=(0, 0, 90)),
        part("Hub", (0, 0, 0), mesh("Sphere", (0.45, 0.45, 0.45), p["metal"]))])


def _finish(o, p):
    stripes = []
    half = 4.75
    squares = 10
    side = 2 * half / squares
    for row in range(2):
        for i in range(squares):
            white = (row + i) % 2 == 0
            stripes.append(part("Check_%d_%d" % (row, i),
                                (-side / 2 + row * side, -1.97, -half + side * (i + 0.5)),
                                mesh("Box", (side, 0.04, side),
                                     (0.95, 0.95, 0.95) if white else (0.08, 0.08, 0.08))))
    _add_children(o, stripes + [
        part("Arch", (0, 5.2, 0), mesh("Box", (0.6, 1.4, 2 * half + 1.6), p["finish"]))])


def _road(o, p):
    """The surface of a lane: a ribbon built from the lane's own path at load."""
    player = o.get("tag") == "path"
    _add(o, {"type": "RoadRibbon", "width": 3.0, "kerbWidth": 0.25, "thickness": 0.3,
             "roadColor": colour(p["lane"] if player else p["road"]),
             "kerbColor": colour(p["post"])})
    _add(o, {"type": "MeshRenderer", "shape": "Custom", "size": [1, 1, 1],
             "color": colour((1, 1, 1))})


def _dress_object(o, p, parent_name):
    name = o["name"]
    box = _collider(o, "BoxCollider")
    if any(c["type"] == "SplinePath" for c in o.get("components", [])):
        _road(o, p)
    elif name == "Ground" and box:
        _add(o, mesh("Box", box["size"], p["ground"]))
    elif name == "Bar" and box:
        _add(o, mesh("Box", box["size"], p["hurdle"]))
    elif name.startswith("Post_"):
        _add(o, mesh("Cylinder", (0.35, 4.0, 0.35), p["post"]))
    elif name == "Post":
        _add(o, mesh("Cylinder", (0.6, 2.0, 0.6), p["post"]))
    elif name == "Boom" and box:
        _add(o, mesh("Box", box["size"], p["hurdle"]))
    elif name == "Blade" and _collider(o, "SphereCollider"):
        _saw_disc(o, p)
    elif name == "Rail":
        _add(o, mesh("Box", (0.4, 0.2, 11.0), p["metal"]))
    elif name == "Arm":
        _add(o, mesh("Cylinder", (0.22, 6.2, 0.22), p["metal"]))
    elif name == "Block" and box:
        # The colour tween changes the first colour field on the object: the mesh's, now.
        for c in o["components"]:
            if c["type"] == "Image":
                c.clear()
                c.update(mesh("Box", box["size"], (0.95, 0.85, 0.2)))
                break
    elif name in ("PadIdle", "PadUsed"):
        rgb = p["boost"] if name == "PadIdle" else tuple(0.45 * v for v in p["boost"])
        _add(o, mesh("Box", (2.4, 0.08, 1.8), rgb))
        _add_children(o, [part("Arrow", (0, 0.05, 0.3), mesh("Box", (0.5, 0.05, 0.9),
                                                              (1, 1, 1)))])
    elif name in ("BannerLeft", "BannerRight"):
        _add(o, mesh("Cylinder", (0.4, 9.0, 0.4), p["post"]))
    elif name == "FinishLine":
        _finish(o, p)
    elif name in ("FrameL", "FrameR"):
        _add(o, mesh("Cylinder", (0.45, 7.2, 0.45), p["metal"]))
    elif name == "FrameTop":
        _add(o, mesh("Box", (0.45, 0.45, 11.6), p["metal"]))
    for child in o.get("children", []):
        _dress_object(child, p, name)


def _scenery_piece(kind, index, x, z, p):
    """One decoration beside the track; sizes vary with the index so rows do not repeat."""
    wobble = (index * 37 % 11) / 10.0
    name = "Scenery_%d" % index
    if kind in ("trees", "candy"):
        trunk_h = 2.0 + wobble
        crown = 2.6 + wobble
        return {"name": name, "position": [_round(x), 0, _round(z)], "children": [
            part("Trunk", (0, trunk_h / 2, 0), mesh("Cylinder", (0.5, trunk_h, 0.5), p["trunk"])),
            part("Crown", (0, trunk_h + crown * 0.4, 0),
                 mesh("Sphere", (crown, crown, crown), p["leaf"]))]}
    if kind == "pines":
        h = 4.0 + 2 * wobble
        return {"name": name, "position": [_round(x), 0, _round(z)], "children": [
            part("Trunk", (0, 0.6, 0), mesh("Cylinder", (0.4, 1.2, 0.4), p["trunk"])),
            part("Lower", (0, 1.2 + h * 0.25, 0), mesh("Capsule", (2.2, h * 0.7, 2.2), p["leaf"])),
            part("Snow", (0, 1.2 + h * 0.62, 0), mesh("Sphere", (1.1, 1.1, 1.1), (1, 1, 1)))]}
    if kind == "cacti":
        h = 2.5 + 1.5 * wobble
        return {"name": name, "position": [_round(x), 0, _round(z)], "children": [
            part("Stem", (0, h / 2, 0), mesh("Capsule", (0.7, h, 0.7), p["leaf"])),
            part("ArmPart", (0.55, h * 0.55, 0), mesh("Capsule", (0.45, 1.3, 0.45), p["leaf"])),
            part("Rock", (1.6, 0.3, 0.8), mesh("Sphere", (1.4, 0.7, 1.1), p["trunk"]))]}
    if kind == "rocks":
        s = 1.6 + 1.6 * wobble
        return {"name": name, "position": [_round(x), 0, _round(z)], "children": [
            part("Rock", (0, s * 0.35, 0), mesh("Sphere", (s * 1.3, s, s), p["trunk"])),
            part("Glow", (0.3, s * 0.75, 0.2), mesh("Sphere", (0.6, 0.6, 0.6), p["leaf"]))]}
    # towers
    h = 6.0 + 8 * wobble
    return {"name": name, "position": [_round(x), 0, _round(z)], "children": [
        part("Tower", (0, h / 2, 0), mesh("Box", (2.2, h, 2.2), (0.16, 0.16, 0.26))),
        part("Light", (0, h + 0.2, 0), mesh("Box", (2.3, 0.4, 2.3),
                                             p["leaf"] if index % 2 else p["trunk"]))]}


def _scenery(level, p):
    ground = next((c for c in level.get("children", []) if c["name"] == "Ground"), None)
    if ground is None:
        return
    box = _collider(ground, "BoxCollider")
    length = box["size"][0] - 40 if box else 500
    pieces = []
    count = int(length // SCENERY_SPACING)
    for i in range(count):
        for s, side in enumerate(SCENERY_SIDES):
            x = SCENERY_SPACING * (i + 0.5) + (7 if s else 0)
            z = side + (i * 13 % 5 - 2) * (1 if side > 0 else -1)
            pieces.append(_scenery_piece(p["scenery"], len(pieces), x, z, p))
    level.setdefault("children", []).append({"name": "Scenery", "children": pieces})


def dress_level(level, name):
    """Adds shapes to a level's objects and scenery beside its track; returns the level."""
    p = palette_for(name)
    for child in level.get("children", []):
        _dress_object(child, p, level["name"])
    _scenery(level, p)
    return level


def _find(o, name):
    return next((c for c in o.get("children", []) if c["name"] == name), None)


def dress_rider(rider, name):
    """A bike (frame, wheels) and a rider (body, helmet) in the rider's colours. The store's
    paints and helmets recolour "Bike/Frame" and "Character/Helmet"."""
    paint, jersey, helmet = RIDERS.get(name, DEFAULT_RIDER)
    bike = _find(rider, "Bike")
    if bike is not None:
        _add_children(bike, [
            part("Frame", (0, 0.62, 0), mesh("Box", (0.22, 0.3, 1.25), paint)),
            part("Tank", (0, 0.82, 0.25), mesh("Box", (0.3, 0.22, 0.5), paint)),
            part("Seat", (0, 0.82, -0.35), mesh("Box", (0.26, 0.08, 0.5), (0.1, 0.1, 0.1))),
            part("Bars", (0, 1.12, 0.55), mesh("Box", (0.7, 0.06, 0.06), (0.2, 0.2, 0.22)))])
        for tyre in ("FrontTyre", "BackTyre"):
            t = _find(bike, tyre)
            if t is not None:
                _add_children(t, [part("Wheel", (0, 0, 0),
                                       mesh("Cylinder", (0.7, 0.16, 0.7), TYRE),
                                       rotation=(0, 0, 90))])
    character = _find(rider, "Character")
    if character is not None:
        _add_children(character, [
            part("Body", (0, 1.0, 0.1), mesh("Capsule", (0.42, 0.85, 0.32), jersey),
                 rotation=(25, 0, 0)),
            part("Helmet", (0, 1.5, 0.3), mesh("Sphere", (0.36, 0.36, 0.38), helmet)),
            part("Legs", (0, 0.6, 0.05), mesh("Box", (0.36, 0.22, 0.5), (0.15, 0.15, 0.2)))])
    return rider


def dress_ragdoll(ragdoll):
    """The tumbling body shown after a crash."""
    looks = {"Body": mesh("Box", (0.45, 0.8, 0.3), (0.9, 0.9, 0.92)),
             "Head": mesh("Sphere", (0.34, 0.34, 0.34), SKIN),
             "LegL": mesh("Capsule", (0.2, 0.8, 0.2), (0.15, 0.15, 0.2)),
             "LegR": mesh("Capsule", (0.2, 0.8, 0.2), (0.15, 0.15, 0.2))}
    for limb in ragdoll.get("children", []):
        if limb["name"] in looks:
            _add(limb, looks[limb["name"]])
    return ragdoll
