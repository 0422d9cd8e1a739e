"""The poses of every animation, frame by frame."""

import math
import os
import re

from dogmodel import FRONT_STAND, HIND_STAND, Pose


def _catalogue_images():
    """The image names in catalogue order with their frame counts, as the
    program's build lists them (NALVU_BUILTIN_IMAGES in src/assets)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "assets", "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        listed = re.search(r"set\(NALVU_BUILTIN_IMAGES\s+([^)]*)\)", f.read()).group(1)
    return [(name, int(count)) for name, count in (entry.split(":") for entry in listed.split())]


# Image names in catalogue order with their frame counts.
IMAGES = _catalogue_images()

STAND = Pose()


def _chibi(skin):
    return skin["name"] == "Chibi"


def paikka(skin):
    out = []
    for k in range(4):
        w = math.sin(k * math.pi / 2)
        out.append(STAND.but(breathe=0.8 * (1 - math.cos(k * math.pi / 2)) / 2 * 1.2,
                             tail=14 * w + 4, tail_curl=-10 * w, head=1.5 * (k % 2),
                             ear=0.1 * (k % 2)))
    return out


def haukahdus(skin):
    jaws = [0, 38, 12, 40]
    out = []
    for k, j in enumerate(jaws):
        up = 1.0 if j > 20 else 0.0
        out.append(STAND.but(head=18 + 8 * up, neck=64 + 4 * up, jaw=j, ear=0.4 + 0.4 * up,
                             pitch=2 * up, fn=(-2 + 4 * up, 4 + 2 * up, 16),
                             tail=-6 - 4 * up, eyes="open"))
    return out


def hoksaa(skin):
    return [
        STAND,
        STAND.but(ear=1.0, head=6, neck=62, eyes="wide", tail=-6),
        STAND.but(ear=1.0, head=4, neck=64, yaw=0.6, eyes="wide", tail=-8),
        STAND.but(ear=1.0, head=14, neck=64, yaw=0.75, eyes="wide", tail=-10),
    ]


def hyppaa(skin):
    return [
        STAND.but(pitch=-4, neck=48, head=-6, ear=0.3,
                  fn=(28, -28, 10), ff=(30, -26, 12),
                  hn=(62, -50, 20), hf=(64, -48, 22), tail_abs=150),
        STAND.but(pitch=22, neck=62, head=10, ear=0.6,
                  fn=(45, -30, -50), ff=(40, -35, -60),
                  hn=(-5, -40, -50), hf=(0, -38, -48), tail_abs=175),
        STAND.but(pitch=8, neck=52, head=4, ear=-0.6, stretch=1.06, lift=6,
                  fn=(70, 78, 84), ff=(64, 72, 80),
                  hn=(-40, -70, -80), hf=(-35, -66, -76), tail_abs=185),
        STAND.but(pitch=-2, neck=56, head=0, ear=0.2, lift=10, stretch=0.97,
                  fn=(40, -40, -80), ff=(35, -45, -85),
                  hn=(70, 0, -50), hf=(66, -5, -55), tail_abs=165),
    ]


def _sit(skin, **kw):
    p = STAND.but(pitch=32, neck=80, head=-4, thigh_line=True,
                  fn=(-22, -4, 12), ff=(-20, -2, 14),
                  hn=(80, -95, 90), hf=(78, -95, 92),
                  tail_abs=188, tail_curl=-skin["tail_curl"] - 20)
    return p.but(**kw)


def kiali(skin):
    out = []
    for k in range(4):
        b = k % 2
        out.append(_sit(skin, jaw=20 + 4 * b, tongue=8 + 2 * b, breathe=1.2 * b, ear=0.2,
                        eyes="open", head=-4 + b))
    return out


# Six keyframes of a gallop: (near front, far front, near hind, far hind,
# trunk pitch, trunk stretch). Extended flight, front landing, front push,
# gathered flight, hind landing, hind push.
_GALLOP = [
    ((62, 76, 86), (50, 64, 78), (-32, -62, -78), (-22, -52, -68), 0, 1.07),
    ((26, 22, 30), (46, 56, 70), (8, -62, -98), (-2, -72, -104), -3, 1.02),
    ((-22, -16, -4), (4, 0, 14), (52, -8, -64), (40, -20, -72), -2, 0.97),
    ((-24, -92, -116), (-12, -70, -104), (76, 22, 0), (64, 12, -6), 3, 0.93),
    ((30, -42, -74), (8, -74, -100), (54, 0, 10), (70, 22, 6), 5, 0.97),
    ((56, 40, 30), (38, 8, -12), (0, -46, -30), (20, -30, -14), 3, 1.03),
]


def _gallop(skin, k, flip):
    fn, ff, hn, hf, pitch, stretch = _GALLOP[k]
    s1 = math.sin(2 * math.pi * k / 6.0)
    return STAND.but(
        flip=flip, fn=fn, ff=ff, hn=hn, hf=hf, pitch=pitch, stretch=stretch,
        neck=46 + 6 * s1, head=-4 + 4 * s1, ear=-0.8, tail_abs=165 + 8 * s1,
        tail_curl=-skin["tail_curl"] * 0.5, dx=-2 if flip else 2)


def laukka(skin):
    return [_gallop(skin, k, False) for k in range(6)]


def laukka2(skin):
    return [_gallop(skin, k, True) for k in range(6)]


def pissaus(skin):
    up1 = (10, -40, -20)
    up2 = (-45, -95, -70)
    lean = dict(pitch=-3, head=-4, ear=0.1)
    return [
        STAND,
        STAND.but(hn=up1, **lean),
        STAND.but(hn=up2, **lean),
        STAND.but(hn=up2, pee=1, **lean),
        STAND.but(hn=up2, pee=2, **lean),
        STAND.but(hn=up2, pee=3, **lean),
        STAND.but(hn=up1, **lean),
    ]


def _sprawl(skin, squash, stretch, **kw):
    p = STAND.but(squash=squash, stretch=stretch, neck=40, head=-2,
                  fn=(76, 88, 92), ff=(70, 84, 90),
                  hn=(-70, -88, -92), hf=(-64, -84, -90), tail_abs=185, dx=2,
                  tail_curl=-skin["tail_curl"] * 0.7)
    return p.but(**kw)


def platsahtaa(skin):
    return [
        _sprawl(skin, 0.95, 1.0, fn=(55, 60, 70), ff=(50, 55, 65), hn=(-40, -60, -70),
                hf=(-35, -55, -65), ear=0.6, eyes="wide"),
        _sprawl(skin, 0.74, 1.12, ear=-1.0, eyes="closed", neck=30, head=-8),
        _sprawl(skin, 0.82, 1.08, ear=-0.6, eyes="closed", neck=34, head=-6),
        _sprawl(skin, 0.92, 1.03, ear=0.0, eyes="open", neck=40, head=-3),
    ]


def putoo(skin):
    out = []
    for k in range(4):
        b = k % 2
        out.append(STAND.but(neck=60, head=8 + 3 * b, eyes="wide", jaw=10 if b else 0,
                             ear_flap=(115 + 15 * b) if skin["ears"] == "drop" else None,
                             ear=1.0,
                             fn=(40 + 8 * b, 55 + 6 * b, 70), ff=(30 + 8 * b, 45, 60),
                             hn=(-30 - 8 * b, -50, -60), hf=(-20 - 8 * b, -40, -50),
                             tail_abs=120 + 10 * b, tail_curl=-skin["tail_curl"] * 0.5))
    return out


def falling(skin):
    out = []
    rots = [160, 180, 200, 180]
    for k, r in enumerate(rots):
        b = k % 2
        out.append(STAND.but(rot=r, neck=58, head=-10 + 10 * b, eyes="wide", jaw=8 * b,
                             ear_flap=None, ear=0.5,
                             fn=(20 + 25 * b, 40 + 20 * b, 60), ff=(5 + 20 * b, 25, 45),
                             hn=(40 - 20 * b, -10 - 15 * b, -20), hf=(30 - 20 * b, -20, -30),
                             tail=-10 + 30 * b))
    return out


def _curl(skin, rot, flip):
    return STAND.but(rot=rot, flip=flip, neck=20, head=-50, stretch=0.94, thigh_line=True,
                     fn=(80, -20, -90), ff=(75, -25, -95),
                     hn=(85, -40, 40), hf=(80, -45, 35),
                     tail_abs=235, tail_curl=-skin["tail_curl"] + 70, ear=-0.5,
                     eyes="closed")


def pyorii(skin):
    return [_curl(skin, -90 * k, False) for k in range(4)]


def pyoriivasemmalle(skin):
    return [_curl(skin, -90 * k, True) for k in range(4)]


def roikkuu(skin):
    # Held up by the scruff: trunk hanging, legs limp with the toes down,
    # tail tucked, clear of the ground.
    rot = 70
    return [STAND.but(rot=rot, legs_screen=True, neck=34, head=-rot - 14, scruff=True,
                      lift=2, stretch=0.95, paw_point=-70,
                      fn=(14, 6, -4), ff=(22, 12, 2), hn=(26, 12, 2), hf=(34, 20, 8),
                      tail_abs=272 - rot, tail_curl=-skin["tail_curl"] + 25,
                      ear=-0.3, eyes="open")]


def krumsutus(skin):
    out = []
    sx, sy = skin["shoulder"]
    fl = skin["front"][0][0] + skin["front"][1][0]
    bone = (sx + fl * 0.9, sy + 6.0)
    jaws = [0, 18, 4, 20]
    angles = [14, 4, 18, 0]
    for k in range(4):
        out.append(STAND.but(neck=30, head=-26, jaw=jaws[k], thigh_line=True, eyes="closed" if jaws[k] else "open",
                             fn=(40, 88, 92), ff=(36, 86, 90),
                             hn=(78, -94, 92), hf=(74, -94, 90),
                             tail_abs=190, tail_curl=-skin["tail_curl"] - 15, ear=0.1,
                             bone=(bone[0], bone[1], angles[k])))
    return out


def poses(skin, image):
    # Each image's poses are drawn by the function of the same name above.
    return globals()[image](skin)
