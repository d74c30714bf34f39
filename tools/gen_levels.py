#!/usr/bin/env python3
"""Writes the race content: level, tutorial, spawner, rider and ragdoll templates under
assets/Resources/Race/ and the "GamePlay" scene. Standard library only; the output is
deterministic (stable key order, 2-space indent) so regenerating changes only what the tables
below change.

    python3 tools/gen_levels.py            # writes into the source tree's assets/
    python3 tools/gen_levels.py --check    # exits 1 when a committed file differs

Coordinates: Y up, tracks run along +X from the origin (where the spawner builds them), the three
lanes lie side by side in Z. Rotations are Euler degrees (z, then x, then y).
"""

import argparse
import json
import math
import sys
from pathlib import Path

import frontend_ui
import level_palette

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

# ---------------------------------------------------------------------------------------------
# Tuning tables: every designer value of the race content lives here.
# ---------------------------------------------------------------------------------------------

# Lanes: the player's path in the middle, an AI path on each side.
PLAYER_LANE = ("PlayerPath", "path", 0.0)
AI_LANES = (("AIPathA", "AIpath", -3.0), ("AIPathB", "AIpath", 3.0))
LANES = (AI_LANES[0], PLAYER_LANE, AI_LANES[1])
TRACK_HALF_WIDTH = 4.75  # volumes that span every lane reach this far either side
POINT_SPACING = 5.0  # control points on straights
RUN_OUT = 24.0  # path beyond the finish line, where riders brake

# Selectable riders of the race (index = rider-selection index).
PLAYER_RIDERS = (
    {"name": "PlayerRider_Ace", "MaxBikeSpeed": 13.5, "SpeedMult": 1.3, "BrakeFactor": 0.1},
    {"name": "PlayerRider_Blaze", "MaxBikeSpeed": 14.5, "SpeedMult": 1.15,
     "BrakeFactor": 0.14},
    {"name": "PlayerRider_Comet", "MaxBikeSpeed": 15.5, "SpeedMult": 1.0,
     "BrakeFactor": 0.18},
)
# How each selectable rider becomes available, in PLAYER_RIDERS order, and its look on the
# selection stage. The ratings are read from the riders themselves.
# PlayerInfo tells how a locked rider is unlocked; Description what the rider is like, once it
# can be ridden. The colour is the rider's bike paint, on the stage and on the track.
RIDER_SELECTION = (
    {"PlayerName": "Ace", "PurchaseType": "None",
     "PlayerInfo": "Ace is ready to ride.",
     "Description": "Quick off the line and sure on the brakes.",
     "colour": level_palette.RIDERS["PlayerRider_Ace"][0],
     "helmet": level_palette.RIDERS["PlayerRider_Ace"][2]},
    {"PlayerName": "Blaze", "PurchaseType": "LevelBased", "LevelRequired": 3,
     "PlayerInfo": "Reach level 3 to unlock Blaze.",
     "Description": "Faster on the straights, a little longer to stop.",
     "colour": level_palette.RIDERS["PlayerRider_Blaze"][0],
     "helmet": level_palette.RIDERS["PlayerRider_Blaze"][2]},
    {"PlayerName": "Comet", "PurchaseType": "VirtualItem", "VirtualItemPrice": 500,
     "PlayerInfo": "Buy Comet for 500 coins.",
     "Description": "The top speed of the field: brake early.",
     "colour": level_palette.RIDERS["PlayerRider_Comet"][0],
     "helmet": level_palette.RIDERS["PlayerRider_Comet"][2]},
)
# The rider values that fill a rating bar (top speed, acceleration) or empty it (braking delay).
RATING_SCALE = {"FullSpeedRating": 18, "FullHandlingRating": 2, "SlowestBrakeRating": 0.5}
# The coin store's items: a bike paint or a helmet, worn by the player's riders once bought.
STORE_ITEMS = (
    {"Name": "Crimson Paint", "Identifier": "paint_crimson", "Price": 150, "Look": "Paint",
     "Colour": (0.85, 0.1, 0.12, 1), "Description": "A deep red coat for your bike."},
    {"Name": "Electric Blue Paint", "Identifier": "paint_blue", "Price": 250, "Look": "Paint",
     "Colour": (0.1, 0.45, 1, 1), "Description": "Bright blue, fast by looks alone."},
    {"Name": "Gold Helmet", "Identifier": "helmet_gold", "Price": 300, "Look": "Helmet",
     "Colour": (1, 0.8, 0.1, 1), "Description": "A helmet that shines on the podium."},
    {"Name": "Neon Helmet", "Identifier": "helmet_neon", "Price": 400, "Look": "Helmet",
     "Colour": (0.3, 1, 0.2, 1), "Description": "Seen from the far end of the track."},
)
# The reminder notification: hours between reminders, and the texts it picks from.
NOTIFICATIONS = {
    "TimeValue": 24,
    "Messages": ["Your bike misses you. One more race?",
                 "New record waiting: come back and ride!",
                 "The track is clear. Ready, set, ride!"],
}
# AI riders: the first three ride on levels 1 to 4, all five from level 5 on.
AI_RIDERS = (
    {"name": "AIRider_Rusty", "MaxBikeSpeed": 15.0, "SpeedMult": 3.0, "DumbAI": True},
    {"name": "AIRider_Moss", "MaxBikeSpeed": 15.5, "SpeedMult": 3.2, "DumbAI": True},
    {"name": "AIRider_Flint", "MaxBikeSpeed": 16.5, "SpeedMult": 3.5, "DumbAI": False},
    {"name": "AIRider_Vex", "MaxBikeSpeed": 17.5, "SpeedMult": 3.5, "DumbAI": True},
    {"name": "AIRider_Nova", "MaxBikeSpeed": 18.0, "SpeedMult": 4.0, "DumbAI": False},
)
RIDER_COMMON = {
    "BrakeFactor": 0.1,
    # Far enough back that a blade sweeping across the crash point misses the waiting rider.
    "RespawnDistFact": 3.0,
    "RespawnTimeFact": 1.0,
    "BoostSpeed": 3.0,
    "BoostTime": 1.0,
}
# Gone as the rider is put back on the track (RespawnTimeFact).
RAGDOLL_DESTROY_TIME = 1.0

# Race camera framings, in the followed rider's frame (+Z ahead, +Y up, +X to its right); the look
# offsets are world vectors added to the direction towards the rider.
CAMERA = {
    "StartStatePos": [2.5, 2.2, 6.0],
    "StartStateRot": [0.0, 1.0, 0.0],
    "EndPosition": [-3.5, 2.4, 6.5],
    "EndRotation": [0.0, 1.0, 0.0],
    "FollowOffsetPosition": [0.0, 3.2, -7.5],
    "FollowOffsetRotation": [3.0, 1.5, 0.0],
    "MoveToStartPos": True,
    "FollowOffsetPositionSpace": "Self",
    "CameraPosLerpSpeed": 8.0,
    "SlowDownPosLerp": 5.0,
    "EndPosLerpSpeed": 3.0,
    "CameraRotLerpSpeed": 6.0,
}
# Obstacle-zone framings by obstacle kind: (camera offset, look offset). The side views stay
# inside the posts and frames beside the lanes, so those never come between camera and rider.
ZONE_FRAMING = {
    "hurdle": ([-3.5, 5.2, -1.5], [4.0, 0.5, 0.0]),
    "slide_saw": ([5.5, 3.5, -4.0], [5.0, 0.0, 0.0]),
    "swing_saw": ([-4.8, 3.4, -3.0], [5.0, 1.5, 0.0]),
    "gate": ([0.0, 7.0, -6.0], [6.0, 0.0, 0.0]),
    "ramp": ([-9.0, 3.0, 3.0], [2.0, 1.0, 0.0]),
    # From behind, a loop's own wall hides the rider: beside the track, between lanes and trees.
    "loop": ([-9.0, 0.6, -1.5], [0.0, 0.3, 0.0]),
}

# The gameplay controller's designer values.
GAMEPLAY = {
    "DeactivateOnStart": True,
    "RandomSpawn": False,
    "EnableStartCounter": True,
    "EnableScoring": True,
    "RateCounter": 5,
    "GameWinDelay": 2.0,
    "GameLooseDelay": 2.0,
    "LevelWinCounter": 3,
    "LevelLooseCounter": 3,
    "TotalSubLevels": 3,
    "EnableRewardSystem": True,
    "GameReward": {"BaseAmount": 50, "MultiplierCondition": "Level"},
    "EnableReviveSystem": True,
    "ReviveCountdown": 5,
}

# Levels: an opening straight, then the features with equal straights between them, sized so that
# the path from the start to the finish line is `length` units long.
#
# Obstacle timing. A rider that crashes is back on the path 3 units behind the crash point after
# 1 s, rides again after 2 s and is back at the obstacle about CRASH_CYCLE s after the crash.
# Most obstacles block the middle lane at intervals of 2 x CRASH_CYCLE or 2/3 x CRASH_CYCLE, so a
# rider that never brakes meets them open on its way back: at most one crash each. The trap
# hurdles keep time with the crash cycle instead: a rider that never brakes and hits one meets it
# closed again, crash after crash, while one that waits for the bar to rise rides through. Later
# levels are longer and denser: more traps, more saws that only a rider who knows their phase
# times well. Obstacle parameters (seconds and units):
#   hurdle     MovementTwoWay: bar between heights `low` and `high`, legs of `move` s, `delay` s
#              pauses; one blocking per 2 x (move + delay)
#   slide_saw  SawMovement: blade sliding across the lanes in `move` s each way (blocks the middle
#              lane every `move` s); `delay` shifts its phase
#   swing_saw  RotateOneWayAndBack: pendulum swinging +-`angle` in `rotate` s, pausing `delay` s
#              before the swing out and `delay` - `back` s before the swing back
#   gate       FullRotateOnFixAxis: a boom beside the track that lifts by `angle` over `rotate` s
#              and drops back over as long; blocks once per 2 x rotate
#   barrier    MovementOneWayColorChangeAndScale: a block that clears the lanes once, at build
#   boost, ramp, loop (radius `radius`)
CRASH_CYCLE = 2.62
LONG = 2 * CRASH_CYCLE
SHORT = 2 * CRASH_CYCLE / 3
HURDLE_EASY = {"low": 1.4, "high": 4.0, "move": 1.4, "delay": LONG / 2 - 1.4}
HURDLE = {"low": 1.4, "high": 4.0, "move": 1.1, "delay": LONG / 2 - 1.1}
HURDLE_FAST = {"low": 1.4, "high": 4.0, "move": 0.8, "delay": LONG / 2 - 0.8}
# Sliding saws share their pace; they differ in phase.
SLIDE_A = {"move": SHORT, "delay": 0.0}
SLIDE_B = {"move": SHORT, "delay": 0.5}
SLIDE_C = {"move": SHORT, "delay": 1.0}
SWING_EASY = {"angle": 50.0, "rotate": 1.6, "delay": LONG - 1.6, "back": 0.0}
SWING = {"angle": 50.0, "rotate": 1.07, "delay": SHORT - 1.07, "back": 0.0}
SWING_FAST = {"angle": 55.0, "rotate": 0.8, "delay": SHORT - 0.8, "back": 0.0}
GATE = {"angle": 80.0, "rotate": LONG / 2}
# Long waits that a rider who never brakes meets again after its respawn.
HURDLE_SLOW = {"low": 1.4, "high": 4.0, "move": 0.6, "delay": 1.7}
GATE_SLOW = {"angle": 80.0, "rotate": 2.2}
# In step with the crash cycle: a rider that never brakes and hits it once meets it closed again
# on its way back, while one that waits for it to open rides through.
HURDLE_TRAP = {"low": 1.4, "high": 4.0, "move": 0.45, "delay": CRASH_CYCLE / 2 - 0.45}
# The same, half a cycle later: it starts up and comes down first.
HURDLE_TRAP_B = dict(HURDLE_TRAP, low=4.0, high=1.4)
GATE_FAST = {"angle": 80.0, "rotate": SHORT / 2}
LOOP = {"radius": 4.5}
OPENING = 30.0  # start to the first feature

TUTORIAL = {
    "name": "Tutorial",
    "length": 500.0,
    "features": [
        ("boost", {}), ("hurdle", HURDLE_EASY), ("slide_saw", SLIDE_A), ("boost", {}),
        ("ramp", {}), ("loop", LOOP), ("boost", {}),
    ],
    "hint_zones": 1,  # only the first obstacle opens a camera zone (each zone shows the hint)
}

LEVELS = [
    {"name": "Level_01", "length": 500.0, "features": [
        ("boost", {}), ("hurdle", HURDLE_TRAP), ("barrier", {}), ("slide_saw", SLIDE_A),
        ("ramp", {}), ("swing_saw", SWING_EASY), ("boost", {}), ("gate", GATE_SLOW),
        ("loop", LOOP), ("swing_saw", SWING_FAST)]},
    {"name": "Level_02", "length": 510.0, "features": [
        ("hurdle", HURDLE_TRAP), ("boost", {}), ("barrier", {}), ("swing_saw", SWING_EASY),
        ("slide_saw", SLIDE_B), ("ramp", {}), ("gate", GATE_SLOW), ("boost", {}), ("swing_saw", SWING_FAST), ("loop", LOOP),
        ("slide_saw", SLIDE_C), ("hurdle", HURDLE_SLOW)]},
    {"name": "Level_03", "length": 540.0, "features": [
        ("boost", {}), ("slide_saw", SLIDE_B), ("hurdle", HURDLE_TRAP), ("barrier", {}),
        ("loop", LOOP), ("swing_saw", SWING), ("boost", {}), ("gate", GATE_SLOW), ("ramp", {}),
        ("slide_saw", SLIDE_C), ("hurdle", HURDLE_TRAP_B), ("hurdle", HURDLE_TRAP), ("swing_saw", SWING_FAST)]},
    {"name": "Level_04", "length": 560.0, "features": [
        ("hurdle", HURDLE_TRAP), ("swing_saw", SWING), ("boost", {}), ("barrier", {}),
        ("gate", GATE_SLOW), ("slide_saw", SLIDE_C), ("ramp", {}), ("hurdle", HURDLE_SLOW),
        ("loop", LOOP), ("boost", {}), ("swing_saw", SWING), ("slide_saw", SLIDE_C),
        ("hurdle", HURDLE_TRAP_B), ("hurdle", HURDLE_SLOW), ("gate", GATE)]},
    {"name": "Level_05", "length": 580.0, "features": [
        ("boost", {}), ("slide_saw", SLIDE_C), ("hurdle", HURDLE_TRAP), ("barrier", {}),
        ("swing_saw", SWING_FAST), ("ramp", {}), ("gate", GATE_SLOW), ("boost", {}),
        ("hurdle", HURDLE_TRAP), ("loop", LOOP), ("slide_saw", SLIDE_B), ("swing_saw", SWING),
        ("swing_saw", SWING_FAST), ("hurdle", HURDLE_TRAP_B), ("hurdle", HURDLE_TRAP_B)]},
    {"name": "Level_06", "length": 600.0, "features": [
        ("hurdle", HURDLE_TRAP), ("boost", {}), ("gate", GATE_SLOW), ("barrier", {}),
        ("slide_saw", SLIDE_C), ("swing_saw", SWING_FAST), ("ramp", {}),
        ("hurdle", HURDLE_TRAP), ("boost", {}), ("loop", LOOP), ("slide_saw", SLIDE_B),
        ("gate", GATE_SLOW), ("swing_saw", SWING), ("hurdle", HURDLE_TRAP_B),
        ("hurdle", HURDLE_TRAP_B), ("slide_saw", SLIDE_A)]},
    {"name": "Level_07", "length": 640.0, "features": [
        ("boost", {}), ("hurdle", HURDLE_TRAP), ("swing_saw", SWING_FAST), ("gate", GATE_SLOW),
        ("slide_saw", SLIDE_C), ("barrier", {}), ("hurdle", HURDLE_TRAP), ("ramp", {}),
        ("swing_saw", SWING), ("swing_saw", SWING_FAST), ("boost", {}), ("hurdle", HURDLE_TRAP_B),
        ("loop", LOOP), ("slide_saw", SLIDE_C), ("slide_saw", SLIDE_A), ("swing_saw", SWING_FAST), ("slide_saw", SLIDE_B), ("hurdle", HURDLE_TRAP_B)]},
]

# ---------------------------------------------------------------------------------------------
# JSON building blocks
# ---------------------------------------------------------------------------------------------


def num(value):
    """Rounded for stable, readable files; integral values stay integers."""
    value = round(float(value), 4)
    if value == 0:
        return 0
    if value == int(value):
        return int(value)
    return value


def vec(*values):
    return [num(v) for v in values]


def obj(name, tag=None, position=None, rotation=None, scale=None, active=True, components=(),
        children=()):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_name, **fields):
    c = {"type": type_name}
    c.update(fields)
    return c


def box(size, trigger=False, center=None):
    c = comp("BoxCollider")
    if trigger:
        c["isTrigger"] = True
    if center is not None:
        c["center"] = vec(*center)
    c["size"] = vec(*size)
    return c


def sphere(radius):
    return comp("SphereCollider", radius=num(radius))


def lanes_volume(name, tag, x, y, depth, height, components=()):
    """A trigger volume across every lane."""
    return obj(name, tag, (x, y, 0),
               components=[box((depth, height, 2 * TRACK_HALF_WIDTH), trigger=True),
                           *components])


def motion(pattern, **fields):
    c = comp("ObstacleMotionController", _motionType=pattern)
    c.update(fields)
    return c


# ---------------------------------------------------------------------------------------------
# Track features
# ---------------------------------------------------------------------------------------------

OBSTACLE_SPAN = 22.0  # zone enter, obstacle, zone exit
OBSTACLE_AT = 11.0  # obstacle position inside its span
ZONE_ENTER_AT = 1.0
ZONE_EXIT_AT = 15.5
RAMP_SPAN = 66.0
LOOP_SPAN = 24.0
LOOP_CAMERA_CLEAR = 16.0  # from the loop's foot, where its zone ends
BOOST_SPAN = 8.0


class Track:
    """Collects one level: the profile every lane's path follows and the objects along it."""

    def __init__(self, plan):
        self.x = 0.0
        self.profile = [(0.0, 0.0)]
        self.objects = []
        self.counts = {}
        self.zones_left = plan.get("hint_zones")
        self.layout = []  # (obstacle, x), for the report

    def next_name(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return "%s_%d" % (kind, self.counts[kind])

    def straight(self, length):
        end = self.x + length
        x = self.x
        while x + POINT_SPACING < end - 1e-6:
            x += POINT_SPACING
            self.profile.append((x, 0.0))
        self.profile.append((end, 0.0))
        self.x = end

    def add_points(self, points):
        for px, py in points:
            if abs(px - self.profile[-1][0]) < 1e-6 and abs(py - self.profile[-1][1]) < 1e-6:
                continue
            self.profile.append((px, py))

    def zone_allowed(self):
        if self.zones_left is None:
            return True
        if self.zones_left <= 0:
            return False
        self.zones_left -= 1
        return True

    def zone_enter(self, kind, name, x):
        pos, rot = ZONE_FRAMING[kind]
        self.objects.append(lanes_volume(name + "_ZoneEnter", None, x, 2.0, 0.6, 4.0, [
            comp("PlayerEntExtObstacle", obstType="Enter", CamerNewPosition=vec(*pos),
                 CameraNewRotation=vec(*rot))]))

    def zone_exit(self, name, x):
        self.objects.append(lanes_volume(name + "_ZoneExit", None, x, 2.0, 0.6, 4.0, [
            comp("PlayerEntExtObstacle", obstType="Exit")]))

    def obstacle(self, kind, build, params):
        start = self.x
        name = self.next_name(kind_names[kind])
        at = start + OBSTACLE_AT
        self.objects.append(build(name, at, params))
        self.layout.append((name, at))
        if self.zone_allowed():
            self.zone_enter(kind, name, start + ZONE_ENTER_AT)
            self.zone_exit(name, start + ZONE_EXIT_AT)
        self.straight(OBSTACLE_SPAN)

    def boost(self):
        name = self.next_name("Boost")
        at = self.x + BOOST_SPAN / 2
        for lane, _, z in LANES:
            self.objects.append(obj("%s_%s" % (name, lane), "boost", (at, 0, z), components=[
                box((2.5, 1.2, 2.0), trigger=True, center=(0, 0.6, 0))], children=[
                obj("PadIdle", position=(0, 0.05, 0)),
                obj("PadUsed", position=(0, 0.05, 0), active=False)]))
        self.straight(BOOST_SPAN)

    def ramp(self):
        """Up a slope onto a straight flight line, then down. Only the player's lane carries the
        jump triggers; the AI lanes get the hill alone, since only the player's rider is taken
        out of ramp mode by the exit volume."""
        name = self.next_name("Ramp")
        start = self.x
        x0 = start + 6.0
        slope = 0.25
        up = [(x0, 0.0), (x0 + 4, 0.25)] + [(x0 + 8 + 4 * i, 1.25 + 4 * slope * i)
                                            for i in range(5)]
        down = [(x0 + 28, 5.9), (x0 + 32, 5.7), (x0 + 36, 4.5), (x0 + 40, 2.7), (x0 + 44, 1.1),
                (x0 + 48, 0.25), (x0 + 52, 0.0)]

        def on_lane(label, tag, dx, components=()):
            x = x0 + dx
            height = 1.25 + slope * (dx - 8)  # on the straight flight line
            return obj("%s_%s" % (name, label), tag, (x, height + 0.9, 0),
                       components=[box((0.6, 2.6, 2.2), trigger=True), *components])

        if self.zone_allowed():
            self.zone_enter("ramp", name, start + 1.0)
        self.objects.append(obj(name, children=[
            on_lane("JumpStart", "RampJumpStart", 12.5),
            on_lane("JumpEnd", "RampJumpEnd", 17.5),
            on_lane("ZoneExit", None, 19.5, [comp("PlayerEntExtObstacle", obstType="Exit")])]))
        self.add_points(up + down)
        self.x = x0 + 52
        self.straight(RAMP_SPAN - (self.x - start))

    def loop(self, params):
        """A vertical circle: the path leaves the ground, turns over and comes down where it
        entered, then rides on."""
        name = self.next_name("Loop")
        r = params["radius"]
        x0 = self.x + 10.0
        self.straight(10.0)
        points = []
        for k in range(1, 12):
            a = math.radians(-90 + 30 * k)
            points.append((x0 + r * math.cos(a), r + r * math.sin(a)))
        points.append((x0, 0.0))
        self.add_points(points)
        self.objects.append(lanes_volume(name + "_Start", "LoopStart", x0 - 6.0, 1.2, 0.6, 2.4))
        # The camera's view from the side lasts until the loop is far enough behind for the view
        # from behind to clear it. No tutorial hint counts it.
        self.zone_enter("loop", name, x0 - 6.0)
        self.zone_exit(name, x0 + LOOP_CAMERA_CLEAR)
        self.x = x0
        self.straight(LOOP_SPAN - 10.0)

    def camera_trigger(self, x):
        self.objects.append(lanes_volume("CameraTrigger_1", "CameraTrigger", x, 1.5, 0.6, 3.0))

    def finish(self):
        x = self.x
        self.objects.append(obj("FinishLine", "Finish", (x, 2.0, 0), components=[
            box((0.8, 4.0, 2 * TRACK_HALF_WIDTH), trigger=True),
            comp("PositionCalculate", Position=0)], children=[
            obj("BannerLeft", position=(0, 2.5, TRACK_HALF_WIDTH + 0.5),
                components=[box((0.4, 9.0, 0.4))]),
            obj("BannerRight", position=(0, 2.5, -TRACK_HALF_WIDTH - 0.5),
                components=[box((0.4, 9.0, 0.4))])]))
        self.straight(RUN_OUT)


def hurdle(name, x, p):
    zone = obj("AIZone", "obstacle", (-2.8, 0, 0), components=[box((4.2, 1.0, 10.0), trigger=True)])
    bar = obj("Bar", "obstacle", (0, p["low"], 0), components=[
        box((0.5, 0.5, 10.0)),
        motion("MovementTwoWay", _targetLocation=vec(0, p["high"], 0), _moveDuration=num(p["move"]),
               _moveDelay=num(p["delay"]), _moveEase="InOutSine")], children=[zone])
    posts = [obj("Post_%s" % side, position=(0, 2.0, z), components=[box((0.35, 4.0, 0.35))])
             for side, z in (("L", 5.4), ("R", -5.4))]
    return obj(name, position=(x, 0, 0), children=[bar, *posts])


def slide_saw(name, x, p):
    blade = obj("Blade", "obstacle", components=[sphere(0.8)])
    zone = obj("AIZone", "obstacle", (-2.6, 0, 0), components=[box((3.6, 1.6, 2.4), trigger=True)])
    saw = obj("Saw", position=(0, 0.9, -5.0), components=[
        motion("SawMovement", _targetLocation=vec(0, 0.9, 5.0), _moveDuration=num(p["move"]),
               _moveDelay=num(p["delay"]), _moveEase="InOutSine", _rotateDuration=1),
        comp("HurdlesHandle", SawBlade="Track/%s/Saw/Blade" % name, SawCheck=True, SawRotation=True,
             SawSpinSpeed=720)], children=[blade, zone])
    rail = obj("Rail", position=(0, 0.1, 0))
    return obj(name, position=(x, 0, 0), children=[saw, rail])


def swing_saw(name, x, p):
    arm_length = 6.2
    blade = obj("Blade", "obstacle", (0, -arm_length, 0), components=[sphere(0.9)])
    zone = obj("AIZone", "obstacle", (-2.6, -arm_length + 0.2, 0),
               components=[box((3.6, 2.2, 2.4), trigger=True)])
    pivot = obj("Pivot", position=(0, 7.0, 0), rotation=(-p["angle"], 0, 0), components=[
        motion("RotateOneWayAndBack", _targetRotation=vec(p["angle"], 0, 0),
               _rotateDuration=num(p["rotate"]), _moveDelay=num(p["delay"]),
               _rotateDelay=num(p["back"]), _rotateEase="InOutSine")],
        children=[obj("Arm", position=(0, -arm_length / 2, 0)), blade, zone])
    # The frame the pendulum hangs from: solid, as the riders' ragdolls and the camera meet it.
    frame = [obj("FrameL", position=(0, 3.6, 5.6), components=[box((0.45, 7.2, 0.45))]),
             obj("FrameR", position=(0, 3.6, -5.6), components=[box((0.45, 7.2, 0.45))]),
             obj("FrameTop", position=(0, 7.2, 0), components=[box((0.45, 0.45, 11.6))])]
    return obj(name, position=(x, 0, 0), children=[pivot, *frame])


def gate(name, x, p):
    """A boom pivoting beside the track about the track's direction: across the lanes when down,
    pointing up when lifted."""
    reach = 11.5
    arm = obj("Boom", "obstacle", (0, 0, -reach / 2), components=[box((0.4, 0.4, reach))])
    zone = obj("AIZone", "obstacle", (-2.5, 0, -reach / 2),
               components=[box((3.6, 1.6, reach), trigger=True)])
    pivot = obj("Pivot", position=(0, 0.9, 6.0), components=[
        motion("FullRotateOnFixAxis", _targetRotation=vec(p["angle"], 0, 0),
               _rotateDuration=num(p["rotate"]), _rotateEase="InOutSine")],
        children=[arm, zone])
    post = obj("Post", position=(0, 1.0, 6.6), components=[box((0.6, 2.0, 0.6))])
    return obj(name, position=(x, 0, 0), children=[post, pivot])


def barrier(name, x, p):
    block = obj("Block", "obstacle", (0, 0.75, 0), components=[
        box((1.5, 1.5, 1.5)),
        # Stands in for the block's material: the colour change tweens the first "color" field.
        comp("Image", color=vec(0.95, 0.85, 0.2, 1)),
        # A world position: levels are built at the origin, where the spawner stands.
        motion("MovementOneWayColorChangeAndScale", _targetLocation=vec(x, 2.25, 9.5),
               _moveDuration=1, _moveEase="OutCubic", _scaleMultiplier=3,
               _targetColor=vec(0.9, 0.15, 0.1, 1), _colorChangeDuration=1)])
    return obj(name, position=(x, 0, 0), children=[block])


kind_names = {"hurdle": "Hurdle", "slide_saw": "SlidingSaw", "swing_saw": "SwingingSaw",
              "gate": "BoomGate", "barrier": "Barrier"}
builders = {"hurdle": hurdle, "slide_saw": slide_saw, "swing_saw": swing_saw, "gate": gate,
            "barrier": barrier}


def lay_out(plan, gap):
    track = Track(plan)
    track.straight(OPENING)
    track.camera_trigger(12.0)
    for i, (kind, params) in enumerate(plan["features"]):
        if i:
            track.straight(gap)
        if kind == "boost":
            track.boost()
        elif kind == "ramp":
            track.ramp()
        elif kind == "loop":
            track.loop(params)
        elif kind == "barrier":
            # It clears the lanes while the track is built behind the menu, so no zone.
            track.objects.append(barrier(track.next_name("Barrier"), track.x + OBSTACLE_AT, params))
            track.straight(OBSTACLE_SPAN)
        else:
            track.obstacle(kind, builders[kind], params)
    track.straight(gap)
    return track


def build_level(plan):
    # Straights scale with x while the loop and the ramp add path, so size the gaps on a draft.
    draft = path_length(lay_out(plan, 0.0).profile)
    gap = round((plan["length"] - draft) / len(plan["features"]), 1)
    track = lay_out(plan, gap)
    track.gap = gap
    track.finish_distance = path_length(track.profile)
    track.finish()

    points = [vec(px, py, 0) for px, py in track.profile]
    paths = [obj(lane, tag, (0, 0, z), components=[comp("SplinePath", ControlPoints=points)])
             for lane, tag, z in LANES]
    length = track.x
    ground = obj("Ground", position=(length / 2, -0.5, 0),
                 components=[box((length + 40, 1.0, 2 * TRACK_HALF_WIDTH + 14))])
    children = [obj("Paths", children=paths), ground,
                obj("Track", children=track.objects)]
    return level_palette.dress_level(obj(plan["name"], children=children), plan["name"]), track


def path_length(profile):
    return sum(math.dist(a, b) for a, b in zip(profile, profile[1:]))


# ---------------------------------------------------------------------------------------------
# Riders and ragdoll
# ---------------------------------------------------------------------------------------------


def ride_animator():
    return comp("Animator", parameters=[{"name": "ride", "type": "Bool"}], defaultState="Idle",
                states=[{"name": "Idle", "clip": {"length": 1, "loop": True}},
                        {"name": "Ride", "clip": {"length": 1, "loop": True}}],
                transitions=[{"from": "Idle", "to": "Ride",
                              "conditions": [{"parameter": "ride"}]},
                             {"from": "Ride", "to": "Idle",
                              "conditions": [{"parameter": "ride", "equals": False}]}])


def tyre_animator():
    return comp("Animator", defaultState="Spin",
                states=[{"name": "Spin", "clip": {"length": 0.25, "loop": True}}])


def rider(tuning, player, ragdoll="Race/Riders/Ragdoll", camera=None, speedlines=None,
          prefix=""):
    """A bike and its rider. Paths inside are relative to `prefix` (the rider's own path in a
    scene, empty in a template)."""
    def at(path):
        return prefix + path

    ik_targets = [obj(n, position=p) for n, p in (
        ("RightGrip", (0.3, 1.15, 0.55)), ("LeftGrip", (-0.3, 1.15, 0.55)),
        ("RightPeg", (0.25, 0.45, 0.0)), ("LeftPeg", (-0.25, 0.45, 0.0)),
        ("LeftFootRest", (-0.55, 0.02, 0.1)), ("LookTarget", (0, 1.4, 6.0)))]
    bike = obj("Bike", children=[
        obj("FrontTyre", position=(0, 0.35, 0.7), components=[tyre_animator()]),
        obj("BackTyre", position=(0, 0.35, -0.7), components=[tyre_animator()]),
        *ik_targets])
    character = obj("Character", position=(0, 0.2, -0.1), components=[
        ride_animator(),
        comp("PlayerIK", NewRightHandPosRot=at("Bike/RightGrip"),
             NewLeftHandPosRot=at("Bike/LeftGrip"), NewLeftHandShootPosRot=at("Bike/LeftGrip"),
             NewRightFootPosRot=at("Bike/RightPeg"), NewLeftFootPosRot=at("Bike/LeftPeg"),
             NewLeftFootRestPosRot=at("Bike/LeftFootRest"), ikActive=True,
             HipRotation=vec(0, 0, 0), lookTarget=at("Bike/LookTarget"), lookWeight=0.6,
             bodyWeight=0.2, headWeight=0.8, eyesWeight=0.5, clampWeight=0.5)],
        children=[obj("Hips", position=(0, 0.9, 0))])
    position_text = obj("PositionText", position=(0, 2.6, 0), active=False, components=[
        comp("Text", text="", fontSize=64, color=vec(1, 1, 1, 1), alignment="MiddleCenter")])
    follower = comp("PathFollower", PlayerCharacter=at("Character"),
                    MaxBikeSpeed=num(tuning["MaxBikeSpeed"]), SpeedMult=num(tuning["SpeedMult"]))
    for key, value in RIDER_COMMON.items():
        follower[key] = num(tuning.get(key, value))
    follower.update({
        "PlayerAnimator": at("Character"),
        "CameraHandle": camera,
        "IsAI": not player,
        "DumbAI": bool(tuning.get("DumbAI", False)),
        "endOfPathInstruction": "Stop",
        "PlayerRagdoll": ragdoll,
        "FrontTyre": at("Bike/FrontTyre"),
        "BackTyre": at("Bike/BackTyre"),
        "PositionText": at("PositionText"),
        "SkidMark": at("SkidMark"),
        "NosParticles": at("NosParticles"),
        "CameraSpeedlines": speedlines,
    })
    components = [
        comp("Rigidbody", mass=80, useGravity=False, isKinematic=True, drag=2,
             constraints="FreezeRotation"),
        comp("CapsuleCollider", center=vec(0, 0.95, 0), radius=0.35, height=1.8),
        comp("AudioSource", loop=True, playOnAwake=False, volume=0.8),
        follower,
    ]
    if player:
        # Only the player's bike is heard: the AI riders also stand behind the menu.
        components[2] = comp("AudioSource", clip="Audio/BikeEngine", loop=True, playOnAwake=True,
                             volume=0.5, mixer="Audio/SoundMixer", outputGroup="SFX")
        components.append(comp("BikeEngineSound", IdlePitch=0.8, TopPitch=1.8))
    children = [bike, character, position_text,
                obj("SkidMark", position=(0, 0.02, -0.8), active=False),
                obj("NosParticles", position=(0, 0.6, -1.0), active=False)]
    return level_palette.dress_rider(
        obj(tuning["name"], "Player" if player else "AIRider", active=not player,
            components=components, children=children), tuning["name"])


def ragdoll():
    def limb(name, position, collider, mass):
        return obj(name, position=position, components=[
            comp("Rigidbody", mass=mass, angularDrag=0.5), collider])
    return obj("Ragdoll", components=[
        comp("DestroyRagdoll", DestroyTime=num(RAGDOLL_DESTROY_TIME)),
        comp("Animator", defaultState="Tumble",
             states=[{"name": "Tumble", "clip": {"length": 1}}])], children=[
        limb("Body", (0, 1.3, 0), box((0.45, 0.8, 0.3)), 32),
        limb("Head", (0, 2.0, 0), sphere(0.16), 5),
        limb("LegL", (0.14, 0.45, 0), comp("CapsuleCollider", radius=0.1, height=0.8), 8),
        limb("LegR", (-0.14, 0.45, 0), comp("CapsuleCollider", radius=0.1, height=0.8), 8),
    ])


# ---------------------------------------------------------------------------------------------
# The "GamePlay" scene
# ---------------------------------------------------------------------------------------------

RACE = "Canvas/GamePlay"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None):
    c = comp("RectTransform", anchorMin=vec(*anchor_min),
             anchorMax=vec(*(anchor_max if anchor_max else anchor_min)))
    if pivot is not None:
        c["pivot"] = vec(*pivot)
    c["anchoredPosition"] = vec(*pos)
    c["sizeDelta"] = vec(*size)
    return c


def stretch():
    return rect((0, 0), (1, 1), size=(0, 0))


def text(name, value, anchor=(0.5, 0.5), pos=(0, 0), size=(400, 80), font=36, active=True,
         color=(1, 1, 1, 1)):
    return obj(name, active=active, components=[
        rect(anchor, pos=pos, size=size),
        comp("Text", text=value, fontSize=font, color=vec(*color), alignment="MiddleCenter")])


def call(target, component, action):
    return {"target": target, "component": component, "action": action}


def button(name, label, calls, anchor=(0.5, 0.5), pos=(0, 0), size=(320, 90), active=True,
           children=(), color=(0.15, 0.45, 0.9, 1)):
    return obj(name, active=active, components=[
        rect(anchor, pos=pos, size=size),
        comp("Image", color=vec(*color)),
        comp("Button", onClick=list(calls))],
        children=[text("Label", label, size=size, font=34), *children])


def takes_back(widget):
    """Back (Escape) presses this button while it shows."""
    widget["components"].append(comp("BackButton"))
    return widget


def panel(name, active, components=(), children=(), color=None):
    comps = [stretch()]
    if color:
        comps.append(comp("Image", color=vec(*color)))
    return obj(name, active=active, components=[*comps, *components], children=children)


def ui_role(role):
    """Marks the root of a screen's panel or of a dialogue opened over it, for tools that look at
    the screen."""
    return comp("UiRole", role=role)


def dialogue(name, children):
    return obj(name, active=False, components=[
        rect(size=(900, 640)), comp("Image", color=vec(0.05, 0.05, 0.1, 0.9)),
        ui_role("Dialogue")], children=children)


def ui_controller_call(action):
    return call("InterfaceController", "Varn_InterfaceController", action)


def race_call(action):
    return call(RACE, "Varn_GamePlay", action)


SELECTION = "Canvas/PlayerSelection"


def selection_call(action):
    return call(SELECTION, "Varn_PlayerSelection", action)


def stage_model(entry):
    """The rider's picture on the selection stage; the store paints its "Bike" and "Helmet"."""
    return obj(entry["PlayerName"], active=False, components=[
        rect(size=(520, 380)), comp("Image", color=vec(*entry["colour"], 0.35))], children=[
        obj("Bike", components=[rect(pos=(0, -80), size=(400, 100)),
                                comp("Image", color=vec(*entry["colour"], 1))]),
        obj("Helmet", components=[rect(pos=(0, 100), size=(120, 120)),
                                  comp("Image", color=vec(*entry["helmet"], 1))]),
    ])


def rating_bar(name, label, y):
    return obj(name, components=[rect(pos=(0, y), size=(760, 70))], children=[
        text("Label", label, anchor=(0, 0.5), pos=(120, 0), size=(240, 60), font=32),
        obj("Back", components=[rect(pos=(130, 0), size=(480, 30)),
                                comp("Image", color=vec(0.2, 0.2, 0.25, 1))]),
        obj("Fill", components=[rect(pos=(130, 0), size=(480, 30)),
                                comp("Image", color=vec(0.2, 0.85, 0.35, 1), imageType="Filled",
                                     fillMethod="Horizontal", fillAmount=0)]),
    ])


def selection_button(index, entry):
    """Children in the order the panel reads them: face, lock mark, chosen mark. The name sits
    in the upper part, the lock badge under it and the chosen bar along the top edge, so none is
    drawn over another."""
    return obj("Rider%d" % index, components=[
        rect(pos=(-300 + 300 * index, 0), size=(260, 120)),
        comp("Image", color=vec(*entry["colour"], 1)),
        comp("Button", onClick=[selection_call("ChangePlayer%d" % index)])], children=[
        text("Face", entry["PlayerName"].upper(), pos=(0, 18), size=(240, 56), font=36),
        obj("Lock", components=[rect(pos=(0, -32), size=(200, 40)),
                                comp("Image", color=vec(0, 0, 0, 0.6))], children=[
            text("Text", "LOCKED", size=(200, 40), font=28, color=(1, 0.8, 0.2, 1))]),
        obj("Chosen", active=False, components=[rect((0.5, 1), pos=(0, -6), size=(220, 10)),
                                                comp("Image", color=vec(1, 0.85, 0.2, 1))]),
    ])


def coins_box(anchor, pos):
    """The balance: a label and room for every digit of a 32-bit amount."""
    return obj("Coins", components=[rect(anchor, pos=pos, size=(460, 90)),
                                    comp("Image", color=vec(0, 0, 0, 0.4))], children=[
        text("Label", "COINS", anchor=(0, 0.5), pos=(80, 0), size=(140, 80), font=30),
        text("Amount", "0", anchor=(1, 0.5), pos=(-140, 0), size=(260, 80), font=40,
             color=(1, 0.85, 0.2, 1))])


def player_selection():
    """A top row (back, title, coins, the video offer), the rider on its stage with the arrows and
    the ratings, information and buy or choose button beside it, and the riders' buttons along the
    bottom. Rows keep to their edges; the middle stays within the reference height."""
    s = SELECTION + "/"
    players = []
    for tuning, entry in zip(PLAYER_RIDERS, RIDER_SELECTION):
        row = {"PlayerName": entry["PlayerName"], "PlayerObject": s + "Stage/" + entry["PlayerName"],
               "PlayerInfo": entry["PlayerInfo"], "Description": entry["Description"],
               "PurchaseType": entry["PurchaseType"],
               "VirtualItemPrice": entry.get("VirtualItemPrice", 0),
               "LevelRequired": entry.get("LevelRequired", 0), "Rider": tuning["name"]}
        players.append(row)
    fields = {
        "EnablePlayerInfo": True,
        "Players": players,
        "PlayerName": s + "PlayerName",
        "PlayerInfoObject": s + "PlayerInfo",
        "PlayerInfoText": s + "PlayerInfo/Text",
        "CoinsAmount": s + "Coins/Amount",
        "PurchaseButton_Virtual": s + "BuyButton",
        "PurchaseAmount_Virtual": s + "BuyButton/Price",
        "NextPlayer": s + "NextButton",
        "PreviousPlayer": s + "PreviousButton",
        "ChoosePlayer": s + "ChooseButton",
        "PlayerSelectButtonsObject": s + "SelectButtons",
        "ButtonBorder": s + "ButtonBorder",
        "SpeedBar": s + "Ratings/Speed/Fill",
        "HandlingBar": s + "Ratings/Handling/Fill",
        "BreakingBar": s + "Ratings/Braking/Fill",
        "CharacteristicBarLerpSpeed": 0.1,
        "AdCounter": 3,
        "RewardedVideoButton": s + "RewardedVideoButton",
    }
    fields.update(RATING_SCALE)
    buy_label = text("Label", "BUY", pos=(-90, 0), size=(200, 80), font=34)
    buy_price = text("Price", "0", pos=(105, 0), size=(170, 80), font=34, color=(1, 0.85, 0.2, 1))
    buy = obj("BuyButton", active=False, components=[
        rect(pos=(420, -215), size=(420, 110)), comp("Image", color=vec(0.15, 0.45, 0.9, 1)),
        comp("Button", onClick=[selection_call("PurchaseVirtual")])], children=[buy_label, buy_price])
    return panel("PlayerSelection", False, color=(0.1, 0.08, 0.16, 1),
                 components=[comp("Varn_PlayerSelection", **fields), comp("UiRole", role="Panel"),
                             comp("BannerSafeArea")], children=[
        text("Title", "Choose your rider", anchor=(0.5, 1), pos=(0, -90), size=(900, 110),
             font=72),
        takes_back(button("BackButton", "BACK", [selection_call("BackButton")],
                          anchor=(0, 1), pos=(180, -90), size=(260, 100))),
        coins_box((1, 1), (-270, -90)),
        button("RewardedVideoButton", "WATCH VIDEO: +50 COINS", [selection_call("WatchVideo")],
               anchor=(1, 1), pos=(-330, -205), size=(580, 90), active=False),
        obj("Stage", components=[rect(pos=(-460, 40), size=(520, 380))],
            children=[stage_model(entry) for entry in RIDER_SELECTION]),
        text("PlayerName", "", pos=(-460, -210), size=(520, 80), font=56),
        button("PreviousButton", "<", [selection_call("SelectPrevious")], pos=(-800, 40),
               size=(110, 110)),
        button("NextButton", ">", [selection_call("SelectNext")], pos=(-120, 40), size=(110, 110)),
        obj("Ratings", components=[rect(pos=(420, 140), size=(760, 240))], children=[
            rating_bar("Speed", "SPEED", 85), rating_bar("Handling", "HANDLING", 0),
            rating_bar("Braking", "BRAKING", -85)]),
        obj("PlayerInfo", components=[rect(pos=(420, -60), size=(760, 110)),
                                      comp("Image", color=vec(0, 0, 0, 0.35))], children=[
            text("Text", "", size=(740, 100), font=32)]),
        buy,
        button("ChooseButton", "RIDE THIS ONE", [selection_call("SelectPlayer")],
               pos=(420, -215), size=(420, 110), active=False),
        obj("SelectButtons", components=[rect((0.5, 0), pos=(0, 100), size=(900, 140))],
            children=[selection_button(i, e) for i, e in enumerate(RIDER_SELECTION)]),
        obj("ButtonBorder", components=[rect(pos=(0, -72), size=(260, 12)),
                                        comp("Image", color=vec(1, 1, 1, 1))]),
    ])


def store_item(index, item):
    return obj("Item%d" % index, components=[
        rect(pos=(-495 + 330 * index, 20), size=(300, 380)),
        comp("Image", color=vec(0.18, 0.2, 0.3, 1)),
        comp("Button", onClick=[call("", "Varn_StoreManager", "QueuePurchaseVirtualItem%d" % index)])],
        children=[
        text("Name", item["Name"], pos=(0, 140), size=(280, 80), font=28),
        obj("Icon", components=[rect(pos=(0, 10), size=(160, 160)),
                                comp("Image", color=vec(*item["Colour"]))]),
        text("Price", str(item["Price"]), pos=(0, -140), size=(280, 70), font=36,
             color=(1, 0.85, 0.2, 1)),
    ])


def coin_store():
    """The store overlay template: one per process, opened over the screens (above their
    adverts) and below the fader."""
    items = []
    for i, item in enumerate(STORE_ITEMS):
        items.append({"Name": item["Name"], "Description": item["Description"],
                      "Identifier": item["Identifier"], "Currency": "Coins",
                      "Price": item["Price"], "Icon": None,
                      "ItemButton": "StorePanel/Window/Items/Item%d" % i, "Look": item["Look"],
                      "Colour": vec(*item["Colour"])})
    store = comp("Varn_StoreManager", VirtualItems=items, StorePanel="StorePanel",
                 Coins="StorePanel/Window/Coins/Amount")
    return obj("CoinStore", components=[
        frontend_ui.screen_canvas(200), store], children=[
        panel("StorePanel", False, color=(0, 0, 0, 0.7),
              components=[comp("UiRole", role="Panel"), comp("BannerSafeArea")], children=[
            obj("Window", components=[rect(size=(1400, 820)),
                                      comp("Image", color=vec(0.1, 0.11, 0.17, 1))], children=[
                text("Title", "COIN STORE", pos=(-320, 330), size=(600, 110), font=64),
                coins_box((0.5, 0.5), (440, 330)),
                obj("Items", components=[rect(size=(1400, 420))],
                    children=[store_item(i, item) for i, item in enumerate(STORE_ITEMS)]),
                takes_back(button("CloseButton", "CLOSE",
                                  [call("", "Varn_StoreManager", "CloseStore")],
                                  pos=(0, -330), size=(360, 100))),
            ]),
        ]),
    ])


# Rivals on the track bar: one marker per AI rider the spawner adds.
RIVAL_MARKERS = 2


def race_hud():
    """The race's own readings: the player's place, and every rider's way along the track on a
    bar from the start to the finish line (the top bar is the level's progress)."""
    r = RACE + "/"
    place = obj("PlacePanel", components=[rect((0, 1), pos=(130, -210), size=(200, 100)),
                                          comp("Image", color=vec(0, 0, 0, 0.4))], children=[
        text("PlaceText", "1st", size=(190, 90), font=60, color=frontend_ui.GOLD)])
    markers = [obj("Rival_%d" % (i + 1), components=[
        rect((0, 0.5), pos=(0, 0), size=(24, 24)), comp("Image", color=vec(0.92, 0.92, 0.96, 1))])
        for i in range(RIVAL_MARKERS)]
    player_marker = obj("PlayerMarker", components=[
        rect((0, 0.5), pos=(0, 0), size=(34, 34)), comp("Image", color=vec(*frontend_ui.GOLD))])
    track = obj("TrackProgress", components=[rect((0.5, 1), pos=(0, -150), size=(660, 40))],
                children=[
        obj("TrackBar", components=[rect((0, 0.5), (1, 0.5), size=(0, 10)),
                                    comp("Image", color=vec(0, 0, 0, 0.45))]),
        obj("FinishFlag", components=[rect((1, 0.5), size=(10, 40)),
                                      comp("Image", color=vec(1, 1, 1, 1))]),
        *markers, player_marker])
    standings = comp("RaceStandings", Race=RACE, PlacePanel=r + "Hud/PlacePanel",
                     PlaceText=r + "Hud/PlacePanel/PlaceText",
                     PlayerMarker=r + "Hud/TrackProgress/PlayerMarker",
                     RivalMarkers=[r + "Hud/TrackProgress/" + m["name"] for m in markers])
    return obj("Hud", components=[stretch(), standings], children=[place, track])


def focus_first(widget):
    """Where the keyboard's focus starts on a dialogue: its way on."""
    widget["components"].append({"type": "FirstFocus"})
    return widget


def race_panel(players):
    r = RACE + "/"
    win_buttons = [
        button("MenuButton", "MENU", [race_call("ButtonPressedSFX"), race_call("LoadMainMenu")],
               pos=(-190, -220), size=(320, 100)),
        focus_first(button("NextButton", "NEXT", [race_call("ButtonPressedSFX"),
                                                  race_call("ReloadGame")],
                           pos=(190, -220), size=(320, 100), color=frontend_ui.GREEN)),
    ]
    win = dialogue("GameWinDialogue", [
        text("GameWinTitle", "LEVEL COMPLETE!", pos=(0, 220), size=(800, 120), font=64,
             active=False, color=frontend_ui.GOLD),
        text("SubLevelWinTitle", "YOU WON!", pos=(0, 220), size=(800, 120), font=72,
             active=False, color=frontend_ui.GOLD),
        button("RewardedVideoButton", "WATCH VIDEO: DOUBLE COINS", [race_call("WatchVideo")],
               pos=(0, -90), size=(640, 100), active=False, color=frontend_ui.PURPLE),
        *win_buttons,
    ])
    loose = dialogue("GameLooseDialogue", [
        text("Title", "YOU LOST", pos=(0, 220), size=(800, 120), font=72,
             color=(1, 0.4, 0.35, 1)),
        focus_first(button("RetryButton", "RETRY", [race_call("ButtonPressedSFX"),
                                                    race_call("ReloadGame")],
                           pos=(190, -220), size=(320, 100), color=frontend_ui.ORANGE)),
        button("MenuButton", "MENU", [race_call("ButtonPressedSFX"), race_call("LoadMainMenu")],
               pos=(-190, -220), size=(320, 100)),
        button("ReviveButton", "REVIVE", [race_call("ButtonPressedSFX"), race_call("Revive")],
               pos=(0, -80), size=(360, 100), active=False, color=frontend_ui.GREEN, children=[
                   obj("ReviveFill", components=[
                       rect((0, 0), (1, 0), pos=(0, 6), size=(0, 12), pivot=(0.5, 0)),
                       comp("Image", color=vec(1, 0.8, 0.1, 1), imageType="Filled",
                            fillMethod="Horizontal", fillAmount=1)])]),
    ])
    pause = dialogue("PauseDialogue", [
        text("Title", "PAUSED", pos=(0, 220), size=(800, 120), font=72),
        focus_first(button("ResumeButton", "RESUME", [race_call("ResumeGame")], pos=(0, 20),
                           size=(380, 110), color=frontend_ui.GREEN)),
        button("MenuButton", "MENU", [race_call("ResumeGame"), race_call("LoadMainMenu")],
               pos=(0, -140), size=(380, 110)),
    ])
    exit_dialogue = dialogue("ExitDialogue", [
        text("Title", "LEAVE THE RACE?", pos=(0, 200), size=(800, 120), font=64),
        button("YesButton", "YES", [race_call("LoadMainMenu")], pos=(-190, -160), size=(320, 100)),
        button("NoButton", "NO", [race_call("ResumeGame")], pos=(190, -160), size=(320, 100)),
    ])
    sub_levels = obj("SubLevelPanel", components=[rect((0.5, 1), pos=(0, -70), size=(700, 90))],
                     children=[
        text("SubCurrentLevel", "1", anchor=(0, 0.5), pos=(40, 0), size=(80, 80), font=44),
        obj("SubLevelBar", components=[rect(size=(480, 30)),
                                       comp("Image", color=vec(0.2, 0.2, 0.25, 1))], children=[
            obj("SubLevelProgress", components=[
                stretch(), comp("Image", color=vec(0.2, 0.85, 0.35, 1), imageType="Filled",
                                fillMethod="Horizontal", fillAmount=0)])]),
        text("SubNextLevel", "2", anchor=(1, 0.5), pos=(-40, 0), size=(80, 80), font=44),
    ])
    # One hint at a time: the first shows at the start, an obstacle zone swaps in the second,
    # whose button answers it.
    tutorial = obj("TutorialInstruction", "TutorialObj", active=False,
                   components=[rect((0.5, 0), pos=(0, 260), size=(1200, 300))], children=[
        text("HoldHint", "HOLD THE SCREEN TO RIDE", pos=(0, 60), size=(1100, 100), font=56,
             active=False),
        # A question the race waits on: the keys answer it rather than ride.
        obj("BrakeHint", active=False,
            components=[rect(size=(1200, 300)), comp("UiRole", role="Dialogue")], children=[
            text("Text", "LIFT YOUR FINGER TO BRAKE\nBEFORE OBSTACLES!", pos=(0, 65),
                 size=(1100, 140), font=48),
            button("ContinueButton", "GOT IT", [race_call("DismissTutorialHint")], pos=(0, -80),
                   size=(320, 100)),
        ]),
    ])
    fields = {
        "DeactivateOnStart": GAMEPLAY["DeactivateOnStart"],
        "Players": [{"PlayerObject": p["name"]} for p in players],
        "RandomSpawn": GAMEPLAY["RandomSpawn"],
        "EnableStartCounter": GAMEPLAY["EnableStartCounter"],
        "EnableScoring": GAMEPLAY["EnableScoring"],
        "RateCounter": GAMEPLAY["RateCounter"],
        "GameWinDelay": num(GAMEPLAY["GameWinDelay"]),
        "GameLooseDelay": num(GAMEPLAY["GameLooseDelay"]),
        "LevelWinCounter": GAMEPLAY["LevelWinCounter"],
        "LevelLooseCounter": GAMEPLAY["LevelLooseCounter"],
        "ScorePanel": r + "ScorePanel",
        "ScoreText": r + "ScorePanel/ScoreText",
        "StartCounterObject": r + "StartCounter",
        "StartCounterText": r + "StartCounter/CounterText",
        "PauseDialogue": r + "PauseDialogue",
        "ExitDialogue": r + "ExitDialogue",
        "GameWinDialogue": r + "GameWinDialogue",
        "GameWinTitleObject": r + "GameWinDialogue/GameWinTitle",
        "SubLevelWinTitleObject": r + "GameWinDialogue/SubLevelWinTitle",
        "GameWinMenuButton": r + "GameWinDialogue/MenuButton",
        "GameWinNextButton": r + "GameWinDialogue/NextButton",
        "GameLooseDialogue": r + "GameLooseDialogue",
        "UICamera": "UICamera",
        "GameplayCamera": "GameplayCamera",
        "TutorialInstruction": r + "TutorialInstruction",
        "TotalSubLevels": GAMEPLAY["TotalSubLevels"],
        "EnableRewardSystem": GAMEPLAY["EnableRewardSystem"],
        "GameReward": dict(GAMEPLAY["GameReward"]),
        "EnableReviveSystem": GAMEPLAY["EnableReviveSystem"],
        "ReviveCountdown": GAMEPLAY["ReviveCountdown"],
        "SubLevelPanel": r + "SubLevelPanel",
        "SubCurrentLevel": r + "SubLevelPanel/SubCurrentLevel",
        "SubNextLevel": r + "SubLevelPanel/SubNextLevel",
        "SubLevelProgress": r + "SubLevelPanel/SubLevelBar/SubLevelProgress",
        "RewardPanel": r + "RewardPanel",
        "RewardText": r + "RewardPanel/RewardText",
        "ReviveButton": r + "GameLooseDialogue/ReviveButton",
        "ReviveFill": r + "GameLooseDialogue/ReviveButton/ReviveFill",
        "RewardedVideoButton": r + "GameWinDialogue/RewardedVideoButton",
    }
    return panel("GamePlay", False, components=[ui_role("Panel"), comp("Varn_GamePlay", **fields)],
                 children=[
        obj("ScorePanel", components=[rect((1, 1), pos=(-220, -70), size=(380, 90)),
                                      comp("Image", color=vec(0, 0, 0, 0.4))], children=[
            text("CoinsLabel", "COINS", pos=(-115, 0), size=(130, 80), font=30,
                 color=frontend_ui.GOLD),
            text("ScoreText", "0", pos=(70, 0), size=(220, 80), font=44)]),
        sub_levels,
        race_hud(),
        button("PauseButton", "II", [race_call("PauseGame")], anchor=(0, 1), pos=(90, -80),
               size=(110, 110)),
        obj("StartCounter", active=False, components=[rect(size=(600, 300))], children=[
            text("CounterText", "3", size=(600, 300), font=200)]),
        tutorial,
        pause, exit_dialogue, win, loose,
        # Shown with either result dialogue, above it: a panel opened over the race.
        obj("RewardPanel", active=False, components=[rect(pos=(0, 70), size=(500, 150)),
                                                     comp("Image", color=vec(0, 0, 0, 0.5)),
                                                     ui_role("Panel")],
            children=[text("RewardCaption", "COINS EARNED", pos=(0, 45), size=(480, 50), font=32),
                      text("RewardText", "0", pos=(0, -25), size=(480, 80), font=60,
                           color=(1, 0.85, 0.2, 1))]),
    ])


def camera_rig():
    fields = {"target": None}
    for key in ("StartStatePos", "StartStateRot", "EndPosition", "EndRotation",
                "FollowOffsetPosition", "FollowOffsetRotation"):
        fields[key] = vec(*CAMERA[key])
    for key in ("MoveToStartPos", "FollowOffsetPositionSpace"):
        fields[key] = CAMERA[key]
    for key in ("CameraPosLerpSpeed", "SlowDownPosLerp", "EndPosLerpSpeed", "CameraRotLerpSpeed"):
        fields[key] = num(CAMERA[key])
    fields["WinningParticles"] = "GameplayCamera/WinningParticles"
    return obj("GameplayCamera", "MainCamera", position=(-8, 4, 0), rotation=(15, 90, 0),
               active=False, components=[
                   comp("Camera", fieldOfView=60, nearClipPlane=0.3, farClipPlane=1000,
                        backgroundColor=level_palette.colour(level_palette.SKY)),
                   comp("CameraFollowRotate", **fields)], children=[
        obj("WinningParticles", position=(0, 0, 4), active=False, components=[
            comp("AudioSource", playOnAwake=False, volume=1)]),
        obj("Speedlines", position=(0, 0, 1), active=False),
    ])


def scene():
    riders = [rider(tuning, True, camera="GameplayCamera",
                    speedlines="GameplayCamera/Speedlines", prefix=tuning["name"] + "/")
              for tuning in PLAYER_RIDERS]
    controller = obj("InterfaceController", components=[comp(
        "Varn_InterfaceController", DontOverrideActivation=False, MainMenu="Canvas/MainMenu",
        PlayerSelection="Canvas/PlayerSelection", GamePlay=RACE,
        FrameRateCounter="Canvas/FrameRateCounter")])
    canvas = obj("Canvas", components=[frontend_ui.screen_canvas()],
                 children=[frontend_ui.main_menu(), player_selection(),
                           race_panel(PLAYER_RIDERS), frontend_ui.frame_rate_counter()])
    # Looks at the start line, where the menu's track shows behind the menu.
    ui_camera = obj("UICamera", "MainCamera", position=(-5, 3, -8), rotation=(12, 40, 0),
                    components=[comp("Camera", fieldOfView=60, nearClipPlane=0.3,
                                     farClipPlane=1000)])
    store = {"name": "CoinStore", "template": "TorvelInteractive/Varn/CoinStore"}
    notifications = obj("NotificationManager", components=[
        comp("Varn_NotificationManager", **NOTIFICATIONS)])
    return {"objects": [controller, frontend_ui.audio_controller(), canvas, ui_camera,
                        camera_rig(), *riders, store, notifications]}


# ---------------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------------

LEVEL_DIR = "Race/Levels/"
AI_DIR = "Race/Riders/"


def outputs():
    files = {}
    level_refs = []
    report = []
    for plan in LEVELS + [TUTORIAL]:
        level, track = build_level(plan)
        files["Resources/%s%s.json" % (LEVEL_DIR, plan["name"])] = level
        if plan is not TUTORIAL:
            level_refs.append(LEVEL_DIR + plan["name"])
        report.append((plan["name"], track))
    ai_refs = []
    for tuning in AI_RIDERS:
        files["Resources/%s%s.json" % (AI_DIR, tuning["name"])] = rider(tuning, False)
        ai_refs.append(AI_DIR + tuning["name"])
    files["Resources/Race/Riders/Ragdoll.json"] = level_palette.dress_ragdoll(ragdoll())
    files["Resources/Race/LevelAndAISpawner.json"] = obj("LevelAndAISpawner", components=[comp(
        "LevelSpawner", GameLevels=level_refs, GameManager_Instance_Level=0, AIPrefabs=ai_refs,
        TutorialLevel=LEVEL_DIR + TUTORIAL["name"])])
    files["Resources/Race/Autoplay.json"] = {
        "type": "AutoplaySettings", "Scene": "GamePlay",
        "LevelAndAISpawner": "Race/LevelAndAISpawner", "LookAhead": 6, "RayHeights": [0.5, 1.2],
        "RaceTimeout": 600, "MenuFor": 4, "PauseAfter": 5, "PauseFor": 4}
    files["Resources/TorvelInteractive/Varn/CoinStore.json"] = coin_store()
    files["Scenes/GamePlay.json"] = scene()
    files["Scenes/SplashScreen.json"] = frontend_ui.splash_scene()
    files["Scenes/LoadingScreen.json"] = frontend_ui.loading_scene()
    return files, report


def to_text(value, indent=0):
    """JSON with 2-space indent; lists of plain numbers (vectors, colours) stay on one line."""
    pad = "  " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ["%s%s: %s" % (pad, json.dumps(k), to_text(v, indent + 1))
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + to_text(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + "  " * indent + "]"
    return json.dumps(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    parser.add_argument("--assets", type=Path, default=ASSETS)
    parser.add_argument("--layout", action="store_true", help="also list where the obstacles are")
    args = parser.parse_args()
    files, report = outputs()
    stale = []
    for relative, content in files.items():
        path = args.assets / relative
        text = to_text(content) + "\n"
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(relative)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
    for name, track in report:
        print("%-9s %5.1f units to the finish, straights of %4.1f" % (
            name, track.finish_distance, track.gap))
        if args.layout:
            print("          " + ", ".join("%s x=%.0f" % entry for entry in track.layout))
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
