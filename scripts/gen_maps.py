#!/usr/bin/env python3
"""Writes the map list (content/maps.json) and the greybox layout of every map
(content/maps/<MapID>.json).

Deterministic: every map draws from its own generator seeded by its name, so running the
script again rewrites the same bytes. Usage: python3 scripts/gen_maps.py

The file format is described in game/match/MapLayout.h, which reads it.
"""
import json
import math
import os
import random
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

PVP, TF, SB, ZS = "PvP", "TeamFight", "Sandbox", "ZombieSurvival"
CF, BRP, BRT, PB = "CaptureFlag", "BattleRoyalePvP", "BattleRoyaleTeams", "PlantBomb"

# Points stand this far above the surface under them.
STAND = 0.1
# Body samples above a point that must be clear of solid blocks.
BODY_HEIGHTS = (0.05, 0.25, 0.9, 1.7)
BODY_RADIUS = 0.5

PALETTES = {
    "proto": dict(ground="#7d8a96", wall="#4f5b66", cover=["#d08c3a", "#c7b07a", "#8d9aa6"],
                  accent="#e0a030", sky="#9fc4e8", fog="#c8d8e8", fogDensity=0.004,
                  ambient="#6a7480"),
    "lava": dict(ground="#3a2b28", wall="#241a18", cover=["#5a3a30", "#7a4a34", "#4a3a38"],
                 accent="#e8501a", sky="#5a2a1c", fog="#8a3a20", fogDensity=0.012,
                 ambient="#7a4030"),
    "desert": dict(ground="#d8c08a", wall="#b89a68", cover=["#c8a878", "#e0cc9c", "#a88860"],
                   accent="#7a5a3a", sky="#e8d8b0", fog="#e8dcc0", fogDensity=0.006,
                   ambient="#8a7a5a"),
    "town": dict(ground="#6c6c6c", wall="#5a5048", cover=["#b8a088", "#a06050", "#c8c0b0",
                 "#8890a0", "#d0b890"], accent="#303840", sky="#a8c8e8", fog="#c0ccd8",
                 fogDensity=0.005, ambient="#707880"),
    "misty": dict(ground="#5a625a", wall="#464c48", cover=["#7a8478", "#6a6a72", "#8a8070"],
                  accent="#30343a", sky="#9aa4a8", fog="#a8b0b4", fogDensity=0.035,
                  ambient="#60686c"),
    "ruins": dict(ground="#6a645c", wall="#4a4440", cover=["#8a8074", "#7a6a5c", "#9a9488"],
                  accent="#3a3430", sky="#b0a898", fog="#a89c8c", fogDensity=0.012,
                  ambient="#6a6258"),
    "grass": dict(ground="#5a8a3c", wall="#6a6a60", cover=["#8a7a62", "#7a7a74", "#9a8a6a"],
                  accent="#3a6a2a", sky="#8cc0ec", fog="#c8e0f0", fogDensity=0.003,
                  ambient="#6a8060"),
    "farm": dict(ground="#7a9a48", wall="#8a6a48", cover=["#a0402c", "#c8a860", "#8a6a48"],
                 accent="#d8c070", sky="#98c8f0", fog="#d8e8f0", fogDensity=0.003,
                 ambient="#7a8a60"),
    "military": dict(ground="#6a7048", wall="#4a4c3a", cover=["#5a6040", "#7a7a60", "#6a5a40",
                     "#8a8a70"], accent="#3a4030", sky="#a0b8c8", fog="#b8c4c8",
                     fogDensity=0.004, ambient="#646a58"),
    "track": dict(ground="#4e8a38", wall="#d8d8d8", cover=["#c83030", "#e8e8e8", "#303030"],
                  accent="#2c2c30", sky="#90c4f0", fog="#d0e4f4", fogDensity=0.002,
                  ambient="#708070"),
    "hall": dict(ground="#8a8a84", wall="#9a9890", cover=["#a07a4a", "#6a7a8a", "#b09060"],
                 accent="#e0b020", sky="#30343a", fog="#3a3c40", fogDensity=0.0,
                 ambient="#8a8a90"),
    "home": dict(ground="#9a7a5a", wall="#d8d0c0", cover=["#8a5a3a", "#6a8aa0", "#c0a080",
                 "#a04a4a"], accent="#5a4a3a", sky="#a8c8e8", fog="#c0ccd8", fogDensity=0.0,
                 ambient="#a09888"),
    "dungeon": dict(ground="#4a4642", wall="#3a3634", cover=["#5a524a", "#6a5a48", "#4a4a50"],
                    accent="#c87a2a", sky="#1a1818", fog="#201c1a", fogDensity=0.02,
                    ambient="#4a4038"),
    "bank": dict(ground="#b8b0a0", wall="#e0d8c8", cover=["#6a4a32", "#8a8a8a", "#c0a060"],
                 accent="#d0b040", sky="#a8c8e8", fog="#c0ccd8", fogDensity=0.0,
                 ambient="#a0a0a0"),
}

# mapID, caption, family, palette, size (x, z), game types, options
MAPS = [
    ("Proto01", "Proto One", "arena", "proto", (56, 56), [PVP, TF, SB, ZS, CF], {}),
    ("Dust2", "Dust 2", "town", "desert", (128, 112), [PVP, TF, PB, CF], {"heights": (4, 9)}),
    ("PolygonWar", "Polygon War", "field", "grass", (300, 300), [TF, PVP, CF, BRP, BRT, SB],
     {"style": "poly"}),
    ("Proto02", "Proto Two", "arena", "proto", (64, 52), [PVP, TF, SB], {"pillars": 8}),
    ("Lava", "Lava Pit", "arena", "lava", (60, 60), [PVP, TF, ZS], {"maze": True}),
    ("RaceTrack1", "Race Track", "race", "track", (240, 170), [SB, PVP], {"jumps": 2}),
    ("Dungeons", "Dungeons", "indoor", "dungeon", (66, 50), [PVP, TF, ZS],
     {"style": "rooms", "rooms": (4, 3), "height": 6}),
    ("Proto06", "Proto Six", "arena", "proto", (70, 56), [PVP, TF, PB, SB], {"platforms": 2}),
    ("House", "The House", "indoor", "home", (44, 34), [PVP, SB, ZS],
     {"style": "rooms", "rooms": (3, 2), "height": 5}),
    ("Circuit03", "Circuit 3", "race", "track", (250, 180), [SB, PVP], {"chicanes": 3}),
    ("BigParking", "Big Parking", "field", "town", (180, 150), [PVP, TF, SB, CF],
     {"style": "parking", "walls": 4, "hills": 2}),
    ("ControlRoom", "Control Room", "indoor", "hall", (56, 42), [TF, PB, PVP],
     {"style": "consoles", "height": 7}),
    ("Farm", "Farm", "field", "farm", (200, 180), [PVP, TF, SB, ZS], {"style": "farm"}),
    ("Proto03", "Proto Three", "arena", "proto", (60, 60), [PVP, TF, CF], {"platforms": 3}),
    ("RuinedCity", "Ruined City", "town", "ruins", (220, 220), [TF, PVP, BRP, BRT, ZS],
     {"ruined": True, "heights": (2, 8)}),
    ("QuillmothHouse", "Quillmoth House", "indoor", "home", (52, 40), [PVP, SB, ZS],
     {"style": "rooms", "rooms": (3, 3), "height": 5}),
    ("Neighborhood1", "Neighborhood", "town", "town", (140, 120), [PVP, TF, SB, PB],
     {"heights": (4, 7), "yards": True}),
    ("BR", "Battle Island", "field", "grass", (380, 380), [BRP, BRT, SB], {"style": "poly"}),
    ("Bank", "Bank", "indoor", "bank", (60, 44), [TF, PB, PVP],
     {"style": "rooms", "rooms": (3, 2), "height": 7, "counters": True}),
    ("PolyProto", "Poly Proto", "arena", "proto", (58, 58), [PVP, SB, TF], {"pillars": 12}),
    ("Base01", "Outpost", "field", "military", (170, 150), [TF, CF, PB], {"style": "base"}),
    ("Trench", "Trenches", "field", "military", (180, 120), [TF, CF, PVP], {"style": "trench"}),
    ("Circuit04", "Circuit 4", "race", "track", (260, 160), [SB, PVP],
     {"chicanes": 2, "jumps": 1}),
    ("Proto02_1", "Proto Two B", "arena", "proto", (64, 52), [PVP, TF, ZS],
     {"pillars": 6, "maze": True}),
    ("PolyWarBR", "Polygon Royale", "field", "grass", (340, 320), [BRP, BRT, TF],
     {"style": "poly"}),
    ("Forts", "Two Forts", "field", "grass", (200, 110), [CF, TF, PB], {"style": "forts"}),
    ("SmallTown", "Small Town", "town", "town", (110, 100), [PVP, TF, CF, SB],
     {"heights": (4, 10)}),
    ("Race3", "Jump Track", "race", "track", (230, 170), [SB, PVP], {"jumps": 5}),
    ("Town3", "Old Town", "town", "town", (150, 140), [PVP, TF, PB, ZS], {"heights": (6, 16)}),
    ("Town3F", "Old Town Fog", "town", "misty", (150, 140), [PVP, TF, CF, SB],
     {"heights": (6, 16)}),
    ("DesertTown2", "Desert Town", "town", "desert", (130, 130), [PVP, TF, PB],
     {"heights": (3, 8)}),
    ("MistyTown", "Misty Town", "town", "misty", (140, 130), [PVP, TF, ZS, CF],
     {"heights": (5, 12)}),
    ("Farm2", "Big Farm", "field", "farm", (320, 300), [PVP, SB, BRP, BRT], {"style": "farm"}),
    ("DesertTown3", "Desert City", "town", "desert", (230, 210), [TF, PB, BRP, BRT],
     {"heights": (3, 10)}),
    ("Warehouse", "Warehouse", "indoor", "hall", (64, 44), [PVP, TF, PB, SB, ZS],
     {"style": "shelves", "height": 8}),
    ("MilitaryBase2", "Military Base", "field", "military", (320, 300), [TF, CF, BRP, BRT],
     {"style": "base"}),
]

# Menu sort key, highest first: the maps players start on come first.
ORDER = ["Dust2", "Warehouse", "PolygonWar", "BR", "Town3", "SmallTown", "RaceTrack1",
         "MilitaryBase2", "Farm", "Proto01", "RuinedCity", "Forts", "PolyWarBR", "DesertTown2",
         "House", "Circuit03", "MistyTown", "Bank", "Neighborhood1", "Trench", "BigParking",
         "QuillmothHouse", "Race3", "Farm2", "DesertTown3", "Town3F", "ControlRoom", "Base01",
         "Lava", "Dungeons", "Circuit04", "Proto02", "Proto03", "Proto06", "PolyProto",
         "Proto02_1"]


# ---------------------------------------------------------------- geometry

def rot_matrix(euler):
    """R = Ry * Rx * Rz, degrees, as the engine's Transform does it."""
    ax, ay, az = (math.radians(a) for a in euler)
    cx, sx = math.cos(ax), math.sin(ax)
    cy, sy = math.cos(ay), math.sin(ay)
    cz, sz = math.cos(az), math.sin(az)
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(ry, mul(rx, rz))


# Scene optimisers by block name: tree crowns cast no shadows on weak devices; decals that
# do not collide are left out there.
OPTIMIZE = {
    "Leaves": {"ContentOptimizer": {}},
    "StartLine": {"HideOnLowDevice": "Weak"},
    "Screen": {"HideOnLowDevice": "Weak"},
}


class Block:
    def __init__(self, name, shape, pos, size, rot, color, solid):
        self.name, self.shape, self.pos, self.size = name, shape, pos, size
        self.rot, self.color, self.solid = rot, color, solid
        self.r = rot_matrix(rot)
        # World-space box around the block, for spacing checks.
        ext = [sum(abs(self.r[i][j]) * size[j] / 2 for j in range(3)) for i in range(3)]
        self.lo = [pos[i] - ext[i] for i in range(3)]
        self.hi = [pos[i] + ext[i] for i in range(3)]

    def contains(self, p):
        d = [p[i] - self.pos[i] for i in range(3)]
        local = [sum(self.r[j][i] * d[j] for j in range(3)) for i in range(3)]  # R^T d
        return all(abs(local[i]) <= self.size[i] / 2 for i in range(3))

    def top_under(self, x, z):
        """Top of an upright box whose footprint holds (x, z), else None."""
        if self.rot != (0, 0, 0) or self.shape != "box":
            return None
        if self.lo[0] <= x <= self.hi[0] and self.lo[2] <= z <= self.hi[2]:
            return self.hi[1]
        return None

    def to_json(self):
        out = {"name": self.name, "shape": self.shape, "pos": rounded(self.pos),
               "size": rounded(self.size)}
        if any(self.rot):
            out["rot"] = rounded(self.rot)
        out["color"] = self.color
        if not self.solid:
            out["solid"] = False
        if self.name in OPTIMIZE:
            out["optimize"] = OPTIMIZE[self.name]
        return out


def rounded(values):
    out = []
    for v in values:
        v = round(v, 2)
        out.append(int(v) if v == int(v) else v)
    return out


def overlaps(lo_a, hi_a, lo_b, hi_b, gap=0.0):
    return all(lo_a[i] - gap < hi_b[i] and lo_b[i] - gap < hi_a[i] for i in (0, 2))


class Layout:
    def __init__(self, map_id, size, palette):
        self.map_id = map_id
        self.hw, self.hd = size[0] / 2, size[1] / 2
        self.pal = PALETTES[palette]
        self.rng = random.Random(zlib.crc32(map_id.encode()))
        self.ground = Block("Ground", "box", (0, -0.5, 0), (size[0], 1, size[1]), (0, 0, 0),
                            self.pal["ground"], True)
        self.blocks = []
        self.border = []
        self.reserved = []  # (lo, hi) areas kept clear of scattered blocks
        self.points = {}
        self.lobby = None

    # -- blocks
    def add(self, name, shape, pos, size, rot=(0, 0, 0), color=None, solid=True, check=False,
            gap=0.0):
        b = Block(name, shape, tuple(pos), tuple(size), tuple(rot),
                  color or self.pal["cover"][0], solid)
        if check:
            if not self.inside_ground(b.lo, b.hi, 1.0):
                return None
            for lo, hi in self.reserved:
                if overlaps(b.lo, b.hi, lo, hi):
                    return None
            for o in self.blocks:
                if o.solid and overlaps(b.lo, b.hi, o.lo, o.hi, gap):
                    return None
        self.blocks.append(b)
        return b

    def inside_ground(self, lo, hi, margin):
        return (lo[0] >= -self.hw + margin and hi[0] <= self.hw - margin and
                lo[2] >= -self.hd + margin and hi[2] <= self.hd - margin)

    def reserve(self, x0, z0, x1, z1):
        self.reserved.append(((min(x0, x1), 0, min(z0, z1)), (max(x0, x1), 0, max(z0, z1))))

    def ramp(self, x0, z0, x1, z1, rise, width, color=None, thickness=0.4):
        """A ramp from floor (x0, z0) up to height `rise` at (x1, z1)."""
        run = math.hypot(x1 - x0, z1 - z0)
        slope = math.degrees(math.atan2(rise, run))
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0)) % 360
        length = math.hypot(run, rise)
        y = rise / 2 - thickness / 2 * math.cos(math.radians(slope))
        return self.add("Ramp", "ramp", ((x0 + x1) / 2, y, (z0 + z1) / 2),
                        (width, thickness, length), (-slope, yaw, 0),
                        color or self.pal["accent"])

    def walls_ring(self, hw, hd, height, thick, color, name="Wall", gaps=(), cx=0.0, cz=0.0):
        """Four walls just inside the rectangle centred on (cx, cz); `gaps` are
        (side, centre, width) openings, the centre measured from the middle of the side."""
        sides = {
            "s": ((-hw, -hd + thick / 2), (hw, -hd + thick / 2)),
            "n": ((-hw, hd - thick / 2), (hw, hd - thick / 2)),
            "w": ((-hw + thick / 2, -hd + thick), (-hw + thick / 2, hd - thick)),
            "e": ((hw - thick / 2, -hd + thick), (hw - thick / 2, hd - thick)),
        }
        for side, (a, b) in sides.items():
            cuts = sorted((c, w) for s, c, w in gaps if s == side)
            along_x = side in "sn"
            start, end = (a[0], b[0]) if along_x else (a[1], b[1])
            spans, cur = [], start
            for c, w in cuts:
                spans.append((cur, c - w / 2))
                cur = c + w / 2
            spans.append((cur, end))
            for s0, s1 in spans:
                if s1 - s0 < 0.2:
                    continue
                mid = (s0 + s1) / 2
                if along_x:
                    self.add(name, "box", (cx + mid, height / 2, cz + a[1]),
                             (s1 - s0, height, thick), color=color)
                else:
                    self.add(name, "box", (cx + a[0], height / 2, cz + mid),
                             (thick, height, s1 - s0), color=color)

    def box_at(self, name, x, z, sx, sy, sz, yaw=0.0, color=None, y0=0.0, check=True, gap=0.0,
               solid=True):
        return self.add(name, "box", (x, y0 + sy / 2, z), (sx, sy, sz), (0, yaw, 0), color,
                        check=check, gap=gap, solid=solid)

    def cyl_at(self, name, x, z, d, h, color=None, y0=0.0, check=True, gap=0.0):
        return self.add(name, "cylinder", (x, y0 + h / 2, z), (d, h, d), color=color,
                        check=check, gap=gap)

    def scatter(self, count, make, area, tries=40):
        """Calls make(x, z) at up to `count` random places of area (x0, z0, x1, z1)."""
        x0, z0, x1, z1 = area
        placed = 0
        for _ in range(count * tries):
            if placed == count:
                break
            x = self.rng.uniform(x0, x1)
            z = self.rng.uniform(z0, z1)
            if make(x, z):
                placed += 1
        return placed

    # -- points
    def surface_under(self, x, z, y_max):
        best = None
        if -self.hw <= x <= self.hw and -self.hd <= z <= self.hd:
            best = 0.0
        for b in self.blocks:
            if not b.solid:
                continue
            t = b.top_under(x, z)
            if t is not None and t <= y_max + 1e-6 and (best is None or t > best):
                best = t
        return best

    def body_clear(self, x, y, z):
        offsets = [(0, 0)] + [(BODY_RADIUS * math.cos(a), BODY_RADIUS * math.sin(a))
                              for a in (i * math.pi / 4 for i in range(8))]
        for b in self.blocks + self.border:
            if not b.solid:
                continue
            if b.hi[1] < y + 0.2 or b.lo[1] > y + 2.0:
                continue
            for h in BODY_HEIGHTS:
                for dx, dz in offsets:
                    if b.contains((x + dx, y + h, z + dz)):
                        return False
        return True

    def place(self, container, count, area, yaw, spacing=3.0, level=0.0, tries=400):
        """`count` points on the surface at height `level` inside area (x0, z0, x1, z1)."""
        pts = self.points.setdefault(container, [])
        x0, z0, x1, z1 = area
        # Only the lobby's own points go inside its fence.
        in_lobby = container.startswith("BattleRoyale") if self.lobby else None
        got = 0
        for attempt in range(count * tries):
            if got == count:
                break
            # Relax the spacing when the area is crowded rather than give up.
            space = spacing * (0.5 if attempt > count * tries // 2 else 1.0)
            x = self.rng.uniform(x0, x1)
            z = self.rng.uniform(z0, z1)
            if in_lobby is not None and self.in_lobby(x, z) != in_lobby:
                continue
            top = self.surface_under(x, z, level + 0.01)
            if top is None or abs(top - level) > 1e-6:
                continue
            y = level + STAND
            if not self.body_clear(x, y, z):
                continue
            if any(math.hypot(p[0] - x, p[2] - z) < space and abs(p[1] - y) < 1 for p, _ in pts):
                continue
            pts.append(((x, y, z), yaw(x, z) if callable(yaw) else yaw))
            got += 1
        if got < count:
            raise SystemExit(f"{self.map_id}: only {got} of {count} {container} in {area}")

    def in_lobby(self, x, z):
        x0, z0, x1, z1 = self.lobby
        return x0 - 2 <= x <= x1 + 2 and z0 - 2 <= z <= z1 + 2

    @staticmethod
    def face_centre(x, z):
        return math.degrees(math.atan2(-x, -z)) % 360

    # -- battle royale lobby in the south-west corner, fenced
    def make_lobby(self, size=24.0):
        x0, z0 = -self.hw + 3, -self.hd + 3
        x1, z1 = x0 + size, z0 + size
        self.lobby = (x0, z0, x1, z1)
        self.reserve(x0 - 2, z0 - 2, x1 + 2, z1 + 2)

    def fill_lobby(self):
        x0, z0, x1, z1 = self.lobby
        t, h = 0.3, 3.0
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        w, d = x1 - x0, z1 - z0
        fence = self.pal["accent"]
        for pos, size in (((cx, h / 2, z0), (w + t, h, t)), ((cx, h / 2, z1), (w + t, h, t)),
                          ((x0, h / 2, cz), (t, h, d - t)), ((x1, h / 2, cz), (t, h, d - t))):
            self.border.append(Block("LobbyFence", "box", pos, size, (0, 0, 0), fence, True))
        inner = (x0 + 1.5, z0 + 1.5, x1 - 1.5, z1 - 1.5)
        self.place("BattleRoyalePvPLobbyPoints", 20, inner, self.face_centre, spacing=3.0)
        self.place("BattleRoyaleTeamALobbyPoints", 10, (inner[0], inner[1], cx - 1, inner[3]),
                   90.0, spacing=3.0)
        self.place("BattleRoyaleTeamBLobbyPoints", 10, (cx + 1, inner[1], inner[2], inner[3]),
                   270.0, spacing=3.0)

    # -- output
    def to_json(self, settings):
        top = max([b.hi[1] for b in self.blocks] + [4.0])
        doc = {
            "map": self.map_id,
            "ground": self.ground.to_json(),
            "blocks": [b.to_json() for b in self.blocks],
        }
        if self.border:
            doc["brLobbyBorder"] = [b.to_json() for b in self.border]
        doc["points"] = {name: [{"pos": rounded(p), "yaw": round(y, 1)} for p, y in pts]
                         for name, pts in self.points.items()}
        doc["HiddenPoint"] = {"pos": [0, -40, 0], "yaw": 0}
        doc["settings"] = settings
        doc["environment"] = {"fogColor": self.pal["fog"], "fogDensity": self.pal["fogDensity"],
                              "skyColor": self.pal["sky"], "ambientColor": self.pal["ambient"]}
        doc["bounds"] = {"min": rounded((-self.hw, -20, -self.hd)),
                         "max": rounded((self.hw, math.ceil(top) + 30, self.hd))}
        return doc


# ---------------------------------------------------------------- families
# Every family leaves team A's spawn area on the west (-x) side and team B's on the east.

def gen_arena(L, opt):
    hw, hd, pal, rng = L.hw, L.hd, L.pal, L.rng
    L.walls_ring(hw, hd, 4, 1, pal["wall"])
    team_a = (-hw + 2, -hd * 0.6, -hw + 8, hd * 0.6)
    team_b = (hw - 8, -hd * 0.6, hw - 2, hd * 0.6)
    L.reserve(*team_a)
    L.reserve(*team_b)
    # Raised platforms in the middle, each with a ramp up from both sides.
    n = opt.get("platforms", 1)
    for i in range(n):
        z = 0 if n == 1 else -hd * 0.45 + i * (hd * 0.9 / (n - 1))
        h = 2.0 if i % 2 == 0 else 1.5
        L.box_at("Platform", 0, z, 8, h, 6, color=pal["accent"], check=False)
        L.ramp(-10, z, -4, z, h, 3)
        L.ramp(10, z, 4, z, h, 3)
    if opt.get("maze"):
        for gx in range(-2, 3):
            for gz in (-1, 1):
                x = gx * (hw * 0.3)
                z = gz * hd * 0.55 + rng.uniform(-2, 2)
                along_x = rng.random() < 0.5
                L.box_at("InnerWall", x, z, 7 if along_x else 0.8, 3, 0.8 if along_x else 7,
                         color=pal["wall"], gap=2.5)
    for _ in range(opt.get("pillars", 4)):
        L.scatter(1, lambda x, z: L.cyl_at("Pillar", x, z, 1.4, 4, pal["cover"][2], gap=3),
                  (-hw + 10, -hd + 4, hw - 10, hd - 4))
    L.scatter(14, lambda x, z: L.box_at("Crate", x, z, *([rng.uniform(1.2, 2.4)] * 3),
                                        yaw=rng.choice((0, 15, 30, 45)),
                                        color=rng.choice(pal["cover"][:2]), gap=2.5),
              (-hw + 9, -hd + 3, hw - 9, hd - 3))
    L.scatter(6, lambda x, z: L.box_at("LowWall", x, z, 4, 1.2, 0.5, yaw=rng.choice((0, 90)),
                                       color=pal["wall"], gap=2.5),
              (-hw + 9, -hd + 3, hw - 9, hd - 3))
    return team_a, team_b, (-hw + 2, -hd + 2, hw - 2, hd - 2), []


def gen_town(L, opt):
    hw, hd, pal, rng = L.hw, L.hd, L.pal, L.rng
    L.walls_ring(hw, hd, 6, 1, pal["wall"])
    street, block = 10.0, 20.0 if hw < 90 else 24.0
    cell = block + street
    nx = int((2 * hw - 2 * street) // cell)
    nz = int((2 * hd - 2 * street) // cell)
    x_start = -(nx * cell - street) / 2
    z_start = -(nz * cell - street) / 2
    lo_h, hi_h = opt.get("heights", (4, 10))
    for i in range(nx):
        for j in range(nz):
            bx, bz = x_start + i * cell, z_start + j * cell
            kind = rng.random()
            if kind < 0.12:
                # A square: a fountain and benches, open ground to fight across.
                L.cyl_at("Fountain", bx + block / 2, bz + block / 2, 4, 1, pal["accent"])
                for dx in (-5, 5):
                    L.box_at("Bench", bx + block / 2 + dx, bz + block / 2 + 4, 2.4, 0.6, 0.6,
                             color=pal["cover"][0])
                continue
            split = 1 if kind < 0.5 else 2
            part = block / split
            for a in range(split):
                for b in range(split):
                    m = 1.5 if split == 1 else 1.0
                    sx, sz = part - 2 * m, part - 2 * m
                    if opt.get("yards") and split == 1:
                        sx, sz = sx * 0.6, sz * 0.6  # a house in its yard
                    h = rng.uniform(lo_h, hi_h)
                    cx, cz = bx + (a + 0.5) * part, bz + (b + 0.5) * part
                    color = rng.choice(pal["cover"])
                    if opt.get("ruined") and rng.random() < 0.4:
                        # A ruin: two walls left standing and the rubble of the rest.
                        L.box_at("Ruin", cx - sx / 2 + 0.4, cz, 0.8, h, sz, color=color)
                        L.box_at("Ruin", cx, cz - sz / 2 + 0.4, sx, h * 0.6, 0.8, color=color)
                        for _ in range(3):
                            L.add("Rubble", "box",
                                  (cx + rng.uniform(-2, 3), 0.4, cz + rng.uniform(-2, 3)),
                                  (rng.uniform(1, 2.5), 1.2, rng.uniform(1, 2.5)),
                                  (rng.uniform(-15, 15), rng.uniform(0, 90), rng.uniform(-15, 15)),
                                  pal["cover"][2], check=True)
                    else:
                        L.box_at("Building", cx, cz, sx, h, sz, color=color)
                    if opt.get("yards") and split == 1:
                        L.box_at("Fence", cx, bz + 0.5, block - 2, 1.0, 0.2, color=pal["accent"])
    # Parked cars along the streets, nose along the street.
    def car(x, z):
        if any(lo[0] - 3 < x < hi[0] + 3 and lo[2] - 3 < z < hi[2] + 3 for lo, hi in L.reserved):
            return None
        along_x = rng.random() < 0.5
        return L.box_at("Car", x, z, 4.2 if along_x else 2, 1.5, 2 if along_x else 4.2,
                        color=rng.choice(pal["cover"]), gap=3)
    L.scatter(int(nx * nz * 1.2), car, (-hw + 3, -hd + 3, hw - 3, hd - 3))
    edge = min(x_start + hw, z_start + hd) - 1.5
    team_a = (-hw + 1.5, -hd * 0.6, -hw + edge, hd * 0.6)
    team_b = (hw - edge, -hd * 0.6, hw - 1.5, hd * 0.6)
    return team_a, team_b, (-hw + 2, -hd + 2, hw - 2, hd - 2), []


def gen_race(L, opt):
    hw, hd, pal = L.hw, L.hd, L.pal
    L.walls_ring(hw, hd, 1.2, 0.6, pal["wall"], name="Fence")
    rw = 14.0
    ax, az = hw - 14, hd - 14   # outer edge of the road
    ix, iz = ax - rw, az - rw    # inner edge
    road = pal["accent"]
    for name, pos, size in (
            ("Road", (0, 0.01, -az + rw / 2), (2 * ax, 0.02, rw)),
            ("Road", (0, 0.01, az - rw / 2), (2 * ax, 0.02, rw)),
            ("Road", (-ax + rw / 2, 0.01, 0), (rw, 0.02, 2 * iz)),
            ("Road", (ax - rw / 2, 0.01, 0), (rw, 0.02, 2 * iz))):
        L.add(name, "box", pos, size, color=road, solid=False)
    L.add("StartLine", "box", (0, 0.02, -az + rw / 2), (0.8, 0.02, rw), color="#f0f0f0",
          solid=False)
    barrier = (pal["cover"][0], pal["cover"][1])
    # Outer barriers, broken into segments so the colours alternate like kerbs.
    for along_x, fixed, span in ((True, -az - 0.3, ax), (True, az + 0.3, ax),
                                 (False, -ax - 0.3, az), (False, ax + 0.3, az)):
        seg = 10.0
        n = int(2 * span // seg)
        for k in range(n):
            mid = -span + (k + 0.5) * (2 * span / n)
            size = (2 * span / n, 1.0, 0.6) if along_x else (0.6, 1.0, 2 * span / n)
            pos = (mid, 0.5, fixed) if along_x else (fixed, 0.5, mid)
            L.add("Barrier", "box", pos, size, color=barrier[k % 2])
    # The infield wall and the corner cut-offs that round the loop.
    L.walls_ring(ix, iz, 1.0, 0.6, pal["cover"][1], name="InfieldWall")
    for sx in (-1, 1):
        for sz in (-1, 1):
            L.add("CornerBarrier", "box", (sx * (ax - 4), 0.5, sz * (az - 4)), (11, 1.0, 0.6),
                  (0, 45 if sx * sz > 0 else -45, 0), barrier[0])
    # Jumps on the north straight, rising in the direction of travel (-x there).
    for k in range(opt.get("jumps", 0)):
        x = ax - 30 - k * (2 * ax - 60) / max(1, opt.get("jumps", 1))
        lane = -3 if k % 2 == 0 else 3
        L.ramp(x + 4, az - rw / 2 + lane, x - 4, az - rw / 2 + lane, 1.4, 5, pal["cover"][0])
    # Chicanes on the side straights: staggered blocks the cars weave through.
    for k in range(opt.get("chicanes", 0)):
        z = -iz + 12 + k * (2 * iz - 24) / max(1, opt.get("chicanes", 1))
        for side in (-1, 1):
            L.add("Chicane", "box", (side * (ax - rw / 2) - 3 * side, 0.5, z), (6, 1.0, 1),
                  color=barrier[k % 2])
            L.add("Chicane", "box", (side * (ax - rw / 2) + 3 * side, 0.5, z + 8), (6, 1.0, 1),
                  color=barrier[(k + 1) % 2])
    # Grandstand behind the south straight and a pit building in the infield.
    for step in range(3):
        L.add("Grandstand", "box", (0, 0.6 + step * 1.2, -az - 4 - step * 1.6),
              (40, 1.2 + step * 2.4, 1.6), color=pal["cover"][2])
    L.box_at("PitBuilding", 0, -iz + 8, 30, 5, 8, color=pal["cover"][1], check=False)
    L.scatter(10, lambda x, z: L.cyl_at("Tyres", x, z, 1.2, 1.0, pal["cover"][2], gap=2),
              (-ix + 4, -iz + 18, ix - 4, iz - 4))
    south = -az + 1.5, -az + rw - 1.5
    north = az - rw + 1.5, az - 1.5
    team_a = (-ax + rw, south[0], -10, south[1])
    team_b = (10, north[0], ax - rw, north[1])
    return team_a, team_b, None, []


def gen_indoor(L, opt):
    hw, hd, pal, rng = L.hw, L.hd, L.pal, L.rng
    H = opt.get("height", 7)
    L.walls_ring(hw, hd, H, 0.6, pal["wall"])
    L.add("Roof", "box", (0, H + 0.25, 0), (2 * hw, 0.5, 2 * hd), color=pal["wall"])
    style = opt["style"]
    team_a = (-hw + 1.5, -hd + 1.5, -hw + 7, hd - 1.5)
    team_b = (hw - 7, -hd + 1.5, hw - 1.5, hd - 1.5)
    extra = []
    if style in ("shelves", "consoles"):
        L.reserve(*team_a)
        L.reserve(*team_b)
        if style == "shelves":
            catwalk_top, railing = 4.0, 1.0
            for side in (-1, 1):
                zc = side * (hd - 0.6 - 1.25)
                L.add("Catwalk", "box", (0, catwalk_top - 0.15, zc), (2 * hw - 14, 0.3, 2.5),
                      color=pal["accent"])
                edge = zc - side * 1.3
                gap_x = -hw + 12
                # Railing on the open side, with a gap where the ramp comes up.
                L.add("Railing", "box", (gap_x / 2 + (hw - 7) / 2 + 1.5, catwalk_top + 0.5, edge),
                      (hw - 7 - gap_x - 3, railing, 0.1), color=pal["accent"])
                L.add("Railing", "box", ((-hw + 7 + gap_x - 1.5) / 2, catwalk_top + 0.5, edge),
                      (gap_x - 1.5 - (-hw + 7), railing, 0.1), color=pal["accent"])
                L.ramp(gap_x, zc - side * 11.25, gap_x, edge, catwalk_top, 2.6)
            z = -hd + 9
            while z < hd - 8:
                x = -hw + 10
                while x < hw - 10:
                    length = min(rng.choice((8, 10, 12)), hw - 10 - x)
                    L.box_at("Shelf", x + length / 2, z, length, 3.5, 1.4,
                             color=rng.choice(pal["cover"]), gap=1.5)
                    x += length + 4
                z += 6
            extra.append(("RespawnPoints", 4, (-hw + 8, hd - 3, hw - 8, hd - 1.2), catwalk_top))
            extra.append(("RespawnPoints", 4, (-hw + 8, -hd + 1.2, hw - 8, -hd + 3), catwalk_top))
        else:
            # Rows of consoles facing a glass room in the middle.
            for zr in (-hd + 8, -hd + 14, hd - 14, hd - 8):
                for xr in range(int(-hw + 12), int(hw - 11), 7):
                    L.box_at("Console", xr, zr, 4, 1.1, 1.2, color=pal["cover"][1], check=False)
            L.walls_ring(7, 5, 3, 0.2, "#8ab8d0", name="GlassWall",
                         gaps=(("w", 0, 2.4), ("e", 0, 2.4)))
            L.box_at("Desk", 0, 0, 4, 1.0, 2, color=pal["accent"], check=False)
            for side in (-1, 1):
                L.add("Screen", "box", (0, 4.5, side * (hd - 0.65)), (20, 2.5, 0.1),
                      color="#203040", solid=False)
    else:
        nx, nz = opt["rooms"]
        rx, rz = 2 * hw / nx, 2 * hd / nz
        door = 2.4
        for i in range(1, nx):
            x = -hw + i * rx
            for j in range(nz):
                z0, z1 = -hd + j * rz, -hd + (j + 1) * rz
                c = rng.uniform(z0 + 2.5, z1 - 2.5)
                for a, b in ((z0, c - door / 2), (c + door / 2, z1)):
                    L.add("InnerWall", "box", (x, H / 2, (a + b) / 2), (0.3, H, b - a),
                          color=pal["wall"])
        for j in range(1, nz):
            z = -hd + j * rz
            for i in range(nx):
                x0, x1 = -hw + i * rx, -hw + (i + 1) * rx
                c = rng.uniform(x0 + 2.5, x1 - 2.5)
                for a, b in ((x0, c - door / 2), (c + door / 2, x1)):
                    L.add("InnerWall", "box", ((a + b) / 2, H / 2, z), (b - a, H, 0.3),
                          color=pal["wall"])
        for i in range(nx):
            for j in range(nz):
                x0, z0 = -hw + i * rx, -hd + j * rz
                area = (x0 + 2, z0 + 2, x0 + rx - 2, z0 + rz - 2)
                if style == "rooms" and opt.get("counters") and i == 1:
                    L.box_at("Counter", x0 + rx / 2, z0 + rz / 2, rx - 6, 1.1, 0.8,
                             color=pal["cover"][0], check=False)
                    continue
                for _ in range(rng.randint(1, 3)):
                    L.scatter(1, lambda x, z: L.box_at(
                        "Furniture", x, z, rng.uniform(1, 2.5), rng.uniform(0.5, 1.8),
                        rng.uniform(0.6, 2), yaw=rng.choice((0, 90)),
                        color=rng.choice(pal["cover"]), gap=1.5), area)
                if pal is PALETTES["dungeon"]:
                    L.cyl_at("Column", x0 + rx / 2, z0 + rz / 2, 1.2, H, pal["wall"], gap=1)
        team_a = (-hw + 1.5, -hd + 1.5, -hw + rx - 1.5, hd - 1.5)
        team_b = (hw - rx + 1.5, -hd + 1.5, hw - 1.5, hd - 1.5)
    return team_a, team_b, (-hw + 1.5, -hd + 1.5, hw - 1.5, hd - 1.5), extra


def gen_field(L, opt):
    hw, hd, pal, rng = L.hw, L.hd, L.pal, L.rng
    L.walls_ring(hw, hd, opt.get("walls", 8), 2, pal["wall"], name="Cliff")
    team_a = (-hw + 6, -hd * 0.3, -hw + 22, hd * 0.3)
    team_b = (hw - 22, -hd * 0.3, hw - 6, hd * 0.3)
    style = opt["style"]
    play = (-hw + 8, -hd + 8, hw - 8, hd - 8)
    if style == "forts":
        # Each team's fort stands round its spawn, its gate facing the enemy.
        for side in (-1, 1):
            cx = side * (hw - 22)
            gate = "e" if side < 0 else "w"
            L.walls_ring(16, 14, 5, 1, pal["wall"], name="FortWall", gaps=((gate, 0, 6),),
                         cx=cx)
            for tx in (-1, 1):
                for tz in (-1, 1):
                    L.box_at("Tower", cx + tx * 15, tz * 13, 4, 9, 4, color=pal["cover"][0],
                             check=False)
        team_a = (-hw + 10, -10, -hw + 32, 10)
        team_b = (hw - 32, -10, hw - 10, 10)
    L.reserve(*team_a)
    L.reserve(*team_b)
    big = hw > 140
    # Hills: flat tops with a ramp up from one or two sides.
    for _ in range(opt.get("hills", 14 if big else 5)):
        def hill(x, z):
            w, d, h = rng.uniform(14, 28), rng.uniform(14, 28), rng.uniform(2, 5)
            run = 2.5 * h
            sides = rng.sample([(1, 0), (-1, 0), (0, 1), (0, -1)], rng.randint(1, 2))
            lo = (x - w / 2 - run - 2, 0, z - d / 2 - run - 2)
            hi = (x + w / 2 + run + 2, 0, z + d / 2 + run + 2)
            if not L.inside_ground(lo, hi, 10):
                return None
            if any(overlaps(lo, hi, a, b) for a, b in L.reserved):
                return None
            if any(o.solid and overlaps(lo, hi, o.lo, o.hi, 3) for o in L.blocks):
                return None
            top = L.box_at("Hill", x, z, w, h, d, color=pal["wall"], check=False)
            for sx, sz in sides:
                ex, ez = x + sx * w / 2, z + sz * d / 2
                L.ramp(ex + sx * run, ez + sz * run, ex, ez, h, min(w, d) * 0.6,
                       color=pal["wall"])
            L.reserve(*lo[::2], *hi[::2])
            return top
        L.scatter(1, hill, play)
    if style == "trench":
        for col in range(-2, 3):
            x = col * hw * 0.28
            z = -hd + 12
            while z < hd - 12:
                length = rng.uniform(10, 22)
                for dx in (-1.6, 1.6):
                    L.box_at("Sandbags", x + dx, z + length / 2, 1.0, 1.3, length,
                             color=pal["cover"][1], gap=0.5)
                z += length + rng.uniform(4, 8)
    if style == "farm":
        for _ in range(6 if big else 3):
            L.scatter(1, lambda x, z: L.box_at("Barn", x, z, 14, 8, 20, yaw=rng.choice((0, 90)),
                                               color=pal["cover"][0], gap=6), play)
        for _ in range(4 if big else 2):
            L.scatter(1, lambda x, z: L.cyl_at("Silo", x, z, 5, 12, pal["cover"][2], gap=4), play)
        L.scatter(30 if big else 16, lambda x, z: L.box_at(
            "Fence", x, z, 12, 1.2, 0.2, yaw=rng.choice((0, 90)), color=pal["wall"], gap=2), play)
        L.scatter(30 if big else 16, lambda x, z: L.add(
            "HayBale", "cylinder", (x, 0.8, z), (1.6, 1.4, 1.6), (0, rng.uniform(0, 180), 90),
            pal["accent"], check=True, gap=1.5), play)
        L.scatter(8, lambda x, z: L.box_at("Field", x, z, 30, 0.02, 20, color="#8a7a3a",
                                           solid=False), play)
    if style == "base":
        for _ in range(14 if big else 4):
            L.scatter(1, lambda x, z: L.box_at("Barracks", x, z, 20, 4, 8, yaw=rng.choice((0, 90)),
                                               color=pal["cover"][0], gap=6), play)
        for _ in range(2 if big else 1):
            def hangar(x, z):
                if not L.box_at("HangarRoof", x, z, 30, 0.5, 24, y0=10, color=pal["cover"][3],
                                gap=8):
                    return None
                L.box_at("HangarWall", x, z + 11.5, 30, 10, 1, color=pal["cover"][3], check=False)
                L.box_at("HangarWall", x - 14.5, z - 0.5, 1, 10, 23, color=pal["cover"][3],
                         check=False)
                L.box_at("HangarWall", x + 14.5, z - 0.5, 1, 10, 23, color=pal["cover"][3],
                         check=False)
                return True
            L.scatter(1, hangar, play)
        L.scatter(40 if big else 10, lambda x, z: L.box_at(
            "Container", x, z, 6, 2.6, 2.4, yaw=rng.choice((0, 90)),
            color=rng.choice(pal["cover"]), gap=3), play)
        L.scatter(6 if big else 3, lambda x, z: L.box_at(
            "Watchtower", x, z, 3, 7, 3, color=pal["cover"][1], gap=4), play)
    if style == "parking":
        for row in range(-3, 4):
            z = row * 16
            for k in range(int(-hw + 24), int(hw - 23), 4):
                if rng.random() < 0.55:
                    L.box_at("Car", k, z + rng.choice((-3, 3)), 2.1, 1.5, 4.4,
                             color=rng.choice(pal["cover"]), gap=0.6)
            for k in range(int(-hw + 30), int(hw - 29), 24):
                L.cyl_at("LampPost", k, z, 0.3, 7, pal["accent"])
        L.box_at("Kiosk", 0, hd - 16, 8, 3, 5, color=pal["cover"][1], check=False)
    rocks = (90 if big else 24) if style in ("poly", "trench") else 30 if big else 12
    L.scatter(rocks, lambda x, z: L.add(
        "Rock", "box", (x, 0.6, z), (rng.uniform(1.5, 4), rng.uniform(1.2, 3), rng.uniform(1.5, 4)),
        (rng.uniform(-8, 8), rng.uniform(0, 360), rng.uniform(-8, 8)), rng.choice(pal["cover"]),
        check=True, gap=2), play)

    def tree(x, z):
        if not L.cyl_at("Trunk", x, z, 0.6, 4, "#6a4a2a", gap=3):
            return None
        L.box_at("Leaves", x, z, 3.5, 3, 3.5, y0=4, color=pal["accent"], check=False)
        return True
    L.scatter(70 if big else 14 if style != "parking" else 4, tree, play)
    if style == "poly":
        for _ in range(8 if big else 3):
            def ruin(x, z):
                if not L.box_at("RuinWall", x, z, 8, 3.5, 0.6, yaw=0, color=pal["cover"][1],
                                gap=4):
                    return None
                L.box_at("RuinWall", x - 3.7, z + 3.3, 0.6, 2.5, 6, color=pal["cover"][1],
                         check=False)
                return True
            L.scatter(1, ruin, play)
    return team_a, team_b, play, []


FAMILIES = {"arena": gen_arena, "town": gen_town, "race": gen_race, "indoor": gen_indoor,
            "field": gen_field}


def build(map_id, family, palette, size, modes, opt):
    L = Layout(map_id, size, palette)
    hosts_br = BRP in modes or BRT in modes
    if hosts_br:
        L.make_lobby()
    # Each family returns team A's and team B's spawn areas, the area general points may use
    # (None: the family places them itself) and extra (container, count, area, level) rows.
    team_a, team_b, everywhere, extra = FAMILIES[family](L, opt)
    if everywhere is None:
        everywhere = (-L.hw + 16, -L.hd + 16, L.hw - 16, L.hd - 16)
    respawn = 24 if hosts_br else 16
    if family == "race":
        road = _race_road(L)
        per = -(-respawn // len(road))
        for area in road:
            L.place("RespawnPoints", per, area, L.face_centre, spacing=6)
    else:
        L.place("RespawnPoints", respawn - sum(c for n, c, *_ in extra if n == "RespawnPoints"),
                everywhere, L.face_centre, spacing=5)
    for name, count, area, level in extra:
        L.place(name, count, area, L.face_centre, level=level, spacing=3)
    L.place("TeamAPoints", 10, team_a, 90.0, spacing=2.5)
    L.place("TeamBPoints", 10, team_b, 270.0, spacing=2.5)
    bonus_area = everywhere if family != "race" else _race_road(L)[0]
    L.place("BonusPoints", 10, bonus_area, 0.0, spacing=4)
    if ZS in modes:
        # Zombies come out along the edges, away from the middle.
        for area in _edge_strips(everywhere):
            L.place("ZombieSpawnPoints", 3, area, L.face_centre, spacing=3)
    if hosts_br:
        L.fill_lobby()
        L.place("LootBoxContainer", 20, everywhere, 0.0, spacing=8)
    vehicle_areas = _race_road(L) if family == "race" else [everywhere]
    place_vehicles(L, family, vehicle_areas, settings_for(family)["maxVehiclesCount"])
    place_hazards(L, family, palette, everywhere)
    place_mode_objects(L, modes, team_a, team_b, everywhere)
    place_air_and_horses(L, family, everywhere)
    return L


# The map fights back: explosive barrels in clusters of three (a shot sets off a chain) in
# the town and warehouse maps, mines in the open fields, burning pools in the lava map.
# Barrels and mines are room objects the master spawns ("InvObjSpawner_<template>"); the
# pools are every client's own ("DamageZones"). Their own random draws keep every other
# point where it was.
BARREL_CLUSTERS = {"town": 3, "indoor": 2}
FIELD_MINES = 4
LAVA_POOLS = 6


def _free_spot(L, rng, area, clear, tries=600, margin=4):
    others = [p for pts in L.points.values() for p, _ in pts]
    for _ in range(tries):
        x, z = rng.uniform(area[0], area[2]), rng.uniform(area[1], area[3])
        if L.lobby and L.in_lobby(x, z):
            continue
        ring = [(0, 0)] + [(clear * math.cos(a), clear * math.sin(a)) for a in (i * math.pi / 4 for i in range(8))]
        if any(L.surface_under(x + dx, z + dz, 0.01) != 0.0 for dx, dz in ring):
            continue
        if not all(L.body_clear(x + dx, STAND, z + dz) for dx, dz in ring):
            continue
        if any(math.hypot(p[0] - x, p[2] - z) < clear + margin for p in others):
            continue
        return x, z
    return None


def place_hazards(L, family, palette, area):
    rng = random.Random(L.map_id + "/hazards")
    for _ in range(BARREL_CLUSTERS.get(family, 0)):
        spot = _free_spot(L, rng, area, 2.0)
        if spot is None:
            break  # a small room takes fewer
        x, z = spot
        for dx, dz in ((0.0, 0.0), (1.1, 0.3), (0.4, 1.1)):
            L.points.setdefault("InvObjSpawner_ExplosiveBarrel", []).append(((x + dx, STAND, z + dz), 0.0))
    if family == "field":
        for _ in range(FIELD_MINES):
            spot = _free_spot(L, rng, area, 1.0)
            if spot is None:
                break
            L.points.setdefault("InvObjSpawner_GroundMine", []).append(((spot[0], STAND, spot[1]), 0.0))
    if palette == "lava":
        for _ in range(LAVA_POOLS):
            spot = _free_spot(L, rng, area, 2.5)
            if spot is None:
                break
            L.points.setdefault("DamageZones", []).append(((spot[0], 0.0, spot[1]), 0.0))


# The objective types' objects: each team's flag base in its own spawn area (capture the
# flag); the bomb's start point among the attackers (team B) and two plant sites, one near
# the defenders and one in the middle (plant the bomb). Their own random draws keep every
# other point where it was.
def place_mode_objects(L, modes, team_a, team_b, everywhere):
    rng = random.Random(L.map_id + "/modes")

    def spot(area, clear):
        # Spawn areas are crowded: a base may stand closer to the spawn points than a hazard.
        got = _free_spot(L, rng, area, clear) or _free_spot(L, rng, area, clear, margin=0.5)
        if got is None:
            raise SystemExit(f"{L.map_id}: no room for a mode object in {area}")
        return got

    if CF in modes:
        for name, area in (("FlagBaseA", team_a), ("FlagBaseB", team_b)):
            x, z = spot(area, 1.5)
            L.points.setdefault(name, []).append(((x, STAND, z), 0.0))
    if PB in modes:
        x, z = spot(team_b, 1.0)
        L.points.setdefault("BombStartPoint", []).append(((x, STAND, z), 0.0))
        ax0, az0, ax1, az1 = everywhere
        mx, mz = (ax0 + ax1) / 2, (az0 + az1) / 2
        middle = (mx - (ax1 - ax0) / 6, mz - (az1 - az0) / 6, mx + (ax1 - ax0) / 6, mz + (az1 - az0) / 6)
        for area in (team_a, middle):
            x, z = spot(area, 2.0)
            L.points.setdefault("BombPlantZones", []).append(((x, STAND, z), 0.0))


# Parked vehicles on the maps with roads or open ground: one map spawner per vehicle, in a
# point container named after the template it spawns ("InvObjSpawner_<template>").
VEHICLES_BY_FAMILY = {
    "race": ["Sedan", "Sedan", "Jeep", "Pickup", "Motorbike", "Motorbike"],
    "field": ["Jeep", "Pickup", "Sedan", "Motorbike", "PlaneCar"],
    "town": ["Sedan", "Pickup", "Motorbike"],
}
VEHICLE_CLEAR_RADIUS = 3.4


def place_vehicles(L, family, areas, limit):
    names = VEHICLES_BY_FAMILY.get(family, [])[:limit]
    if not names:
        return
    rng = random.Random(L.map_id + "/vehicles")  # apart from the layout's own draws
    placed = []
    ring = [(r * math.cos(a), r * math.sin(a)) for r in (0.0, 1.4, 2.6, VEHICLE_CLEAR_RADIUS)
            for a in (i * math.pi / 6 for i in range(12))]
    for name in names:
        for _ in range(600):
            x0, z0, x1, z1 = areas[rng.randrange(len(areas))]
            x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
            if any(math.hypot(px - x, pz - z) < 10 for px, pz in placed):
                continue
            if any(L.in_lobby(x, z) for _ in [0] if L.lobby):
                continue
            # Level ground under the whole car, nothing solid in its way.
            if any(L.surface_under(x + dx, z + dz, 0.01) != 0.0 for dx, dz in ring):
                continue
            if not all(L.body_clear(x + dx, STAND, z + dz) for dx, dz in ring):
                continue
            yaw = round(rng.uniform(0, 360), 1)
            L.points.setdefault("InvObjSpawner_" + name, []).append(((x, STAND, z), yaw))
            placed.append((x, z))
            break
        else:
            raise SystemExit(f"{L.map_id}: no room for the {name}")


# Planes where an open field gives them a runway, helicopters on clear pads, horses in the
# fields and towns. Placed after everything else, from their own draws: every other point
# stays where it was, and a map without room for one simply has none.
AIR_AND_HORSES = {
    "field": ["Plane", "Helicopter", "BrownHorse", "WhiteHorse"],
    "town": ["Helicopter", "WhiteHorse", "BrownHorse"],
}
PAD_CLEAR_RADIUS = 7.5   # the rotor's sweep and some
RUNWAY_LENGTH = 70.0     # level, clear ground ahead of a plane's nose
RUNWAY_HALF_WIDTH = 6.0  # the wings' reach and some


def _runway(L, rng, area, tries=800):
    others = [p for pts in L.points.values() for p, _ in pts]
    for _ in range(tries):
        x, z = rng.uniform(area[0], area[2]), rng.uniform(area[1], area[3])
        yaw = rng.choice((0.0, 90.0, 180.0, 270.0))
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        samples = [(x + fx * d + fz * w, z + fz * d - fx * w)
                   for d in [-6.0 + 4.0 * i for i in range(int((RUNWAY_LENGTH + 6) / 4) + 1)]
                   for w in (-RUNWAY_HALF_WIDTH, 0.0, RUNWAY_HALF_WIDTH)]
        if any(L.lobby and L.in_lobby(sx, sz) for sx, sz in samples):
            continue
        # The strip is square to the axes: one box test a block, from the wheels to the tail.
        xs, zs = [sx for sx, _ in samples], [sz for _, sz in samples]
        lo_x, hi_x = min(xs) - BODY_RADIUS, max(xs) + BODY_RADIUS
        lo_z, hi_z = min(zs) - BODY_RADIUS, max(zs) + BODY_RADIUS
        if any(b.solid and b.lo[0] < hi_x and b.hi[0] > lo_x and b.lo[2] < hi_z and b.hi[2] > lo_z
               and b.hi[1] > STAND + 0.2 and b.lo[1] < STAND + 3.0 for b in L.blocks + L.border):
            continue
        if any(L.surface_under(sx, sz, 0.01) != 0.0 for sx, sz in samples):
            continue
        if any(min(math.hypot(p[0] - sx, p[2] - sz) for sx, sz in samples) < 3 for p in others):
            continue
        return x, z, yaw
    return None


def _clear_square(L, x, z, half, top):
    """Whether no solid block stands in the square of half-width `half` round (x, z) below
    `top`: one box test a block (its world box, so a turned block counts a little wide)."""
    return not any(b.solid and b.lo[0] < x + half and b.hi[0] > x - half and b.lo[2] < z + half
                   and b.hi[2] > z - half and b.hi[1] > STAND + 0.2 and b.lo[1] < top
                   for b in L.blocks + L.border)


def _pad(L, rng, area, tries=600):
    """A helicopter pad: level open ground the rotor's sweep clears, away from other points."""
    others = [p for pts in L.points.values() for p, _ in pts]
    for _ in range(tries):
        x, z = rng.uniform(area[0], area[2]), rng.uniform(area[1], area[3])
        if L.lobby and L.in_lobby(x, z):
            continue
        if not _clear_square(L, x, z, PAD_CLEAR_RADIUS, STAND + 4.0):
            continue
        ring = [(0, 0)] + [(PAD_CLEAR_RADIUS * math.cos(a), PAD_CLEAR_RADIUS * math.sin(a))
                           for a in (i * math.pi / 4 for i in range(8))]
        if any(L.surface_under(x + dx, z + dz, 0.01) != 0.0 for dx, dz in ring):
            continue
        if any(math.hypot(p[0] - x, p[2] - z) < PAD_CLEAR_RADIUS + 4 for p in others):
            continue
        return x, z
    return None


def place_air_and_horses(L, family, area):
    rng = random.Random(L.map_id + "/aircraft")
    for name in AIR_AND_HORSES.get(family, []):
        if name == "Plane":
            found = _runway(L, rng, area)
            if found is None:
                continue
            x, z, yaw = found
        else:
            spot = _pad(L, rng, area) if name == "Helicopter" else _free_spot(L, rng, area, 2.0)
            if spot is None:
                continue
            x, z = spot
            yaw = round(rng.uniform(0, 360), 1)
        L.points.setdefault("InvObjSpawner_" + name, []).append(((x, STAND, z), yaw))


def _race_road(L):
    rw = 14.0
    ax, az = L.hw - 14, L.hd - 14
    return [(-ax + 8, -az + 1.5, ax - 8, -az + rw - 1.5),
            (-ax + 8, az - rw + 1.5, ax - 8, az - 1.5),
            (-ax + 1.5, -az + rw + 4, -ax + rw - 1.5, az - rw - 4),
            (ax - rw + 1.5, -az + rw + 4, ax - 1.5, az - rw - 4)]


def _edge_strips(area):
    x0, z0, x1, z1 = area
    w = min(8.0, (x1 - x0) / 4, (z1 - z0) / 4)
    return [(x0, z1 - w, x1, z1), (x1 - w, z0, x1, z1), (x0, z0, x0 + w, z1),
            (x0, z0, x1, z0 + w)]


def settings_for(family):
    s = {"maxInvObjectsCount": 100, "maxVehiclesCount": 10,
         "isNavMeshArena": family != "race", "allowedInvCategories": [],
         "HUD_RaycastDist": 500}
    if family == "indoor":
        s["maxInvObjectsCount"] = 50
        s["maxVehiclesCount"] = 2
        s["allowedInvCategories"] = ["Props", "Pets", "Memes", "Food"]
        s["HUD_RaycastDist"] = 150
    elif family == "race":
        s["maxVehiclesCount"] = 20
        s["allowedInvCategories"] = ["Vehicles", "OtherVehicles", "Props"]
    elif family == "field":
        s["maxVehiclesCount"] = 14
    return s


def dump_layout(doc):
    """One block or point a line: the files stay readable and diff well."""
    lines = ["{"]
    keys = list(doc)
    for i, key in enumerate(keys):
        value = doc[key]
        comma = "," if i + 1 < len(keys) else ""
        if key in ("blocks", "brLobbyBorder"):
            lines.append(f'  "{key}": [')
            for j, b in enumerate(value):
                lines.append("    " + json.dumps(b) + ("," if j + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        elif key == "points":
            lines.append('  "points": {')
            names = list(value)
            for j, name in enumerate(names):
                lines.append(f'    "{name}": [')
                pts = value[name]
                for k, p in enumerate(pts):
                    lines.append("      " + json.dumps(p) + ("," if k + 1 < len(pts) else ""))
                lines.append("    ]" + ("," if j + 1 < len(names) else ""))
            lines.append("  }" + comma)
        else:
            lines.append(f'  "{key}": ' + json.dumps(value) + comma)
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    out_dir = os.path.join(ROOT, "content", "maps")
    os.makedirs(out_dir, exist_ok=True)
    ids = [m[0] for m in MAPS]
    assert sorted(ids) == sorted(ORDER), "every map needs a place in ORDER"
    entries = []
    for map_id, caption, family, palette, size, modes, opt in MAPS:
        layout = build(map_id, family, palette, size, modes, opt)
        with open(os.path.join(out_dir, map_id + ".json"), "w") as f:
            f.write(dump_layout(layout.to_json(settings_for(family))))
        order = 100 + 10 * (len(ORDER) - ORDER.index(map_id))
        entries.append({"mapID": map_id, "name": caption, "icon": map_id.lower(),
                        "order": order, "compModes": modes})
    with open(os.path.join(ROOT, "content", "maps.json"), "w") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(e) for e in entries) + "\n]\n")


if __name__ == "__main__":
    main()
