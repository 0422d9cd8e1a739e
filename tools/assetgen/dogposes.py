"""The poses of every animation, frame by frame."""

import math

from dogmodel import FRONT_STAND, HIND_STAND, Pose

# Image names in catalogue order with their frame counts.
IMAGES = [
    ("falling", 4), ("haukahdus", 4), ("hoksaa", 4), ("hyppaa", 4), ("kiali", 4),
    ("laukka", 6), ("laukka2", 6), ("paikka", 4), ("pissaus", 7), ("platsahtaa", 4),
    ("putoo", 4), ("pyorii", 4), ("pyoriivasemmalle", 4), ("roikkuu", 1), ("krumsutus", 4),
]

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
    jaws = [0, 32, 10, 34]
    out = []
    for k, j in enumerate(jaws):
        up = 1.0 if j > 20 else 0.0
        out.append(STAND.but(head=18 + 8 * up, neck=64 + 4 * up, jaw=j, ear=0.4 + 0.4 * up,
                             pitch=2 * up, fn=(-2 + 4 * up, 4 + 2 * up, 16),
                             tail=10 + 6 * up, eyes="open"))
    return out


def hoksaa(skin):
    return [
        STAND,
        STAND.but(ear=1.0, head=6, neck=62, eyes="wide", tail=8),
        STAND.but(ear=1.0, head=4, neck=64, yaw=0.6, eyes="wide", tail=10),
        STAND.but(ear=1.0, head=14, neck=64, yaw=0.75, eyes="wide", tail=12),
    ]


def hyppaa(skin):
    return [
        STAND.but(pitch=-4, neck=48, head=-6, ear=0.3,
                  fn=(28, -28, 10), ff=(30, -26, 12),
                  hn=(62, -50, 20), hf=(64, -48, 22), tail=-10),
        STAND.but(pitch=22, neck=62, head=10, ear=0.6,
                  fn=(45, -30, -50), ff=(40, -35, -60),
                  hn=(-5, -40, -50), hf=(0, -38, -48), tail=-15),
        STAND.but(pitch=8, neck=52, head=4, ear=-0.6, stretch=1.06, lift=6,
                  fn=(70, 78, 84), ff=(64, 72, 80),
                  hn=(-40, -70, -80), hf=(-35, -66, -76), tail=-30),
        STAND.but(pitch=-2, neck=56, head=0, ear=0.2, lift=10, stretch=0.97,
                  fn=(40, -40, -80), ff=(35, -45, -85),
                  hn=(70, 0, -50), hf=(66, -5, -55), tail=-5),
    ]


def _sit(skin, **kw):
    p = STAND.but(pitch=32, neck=80, head=-4,
                  fn=(-22, -4, 12), ff=(-20, -2, 14),
                  hn=(80, -95, 90), hf=(78, -95, 92),
                  tail=-60, tail_curl=30)
    return p.but(**kw)


def kiali(skin):
    out = []
    for k in range(4):
        b = k % 2
        out.append(_sit(skin, jaw=14 + 4 * b, tongue=7 + 2 * b, breathe=1.2 * b, ear=0.2,
                        eyes="open", head=-4 + b))
    return out


def _gallop(skin, k, flip):
    t = k / 6.0

    def front(ph):
        c, s = math.cos(2 * math.pi * ph), math.sin(2 * math.pi * ph)
        fold = max(0.0, -s)
        up = 10 + 42 * c
        fa = up + 8 * c - 85 * fold
        pa = fa + 14 - 70 * fold
        return up, fa, pa

    def hind(ph):
        c, s = math.cos(2 * math.pi * ph), math.sin(2 * math.pi * ph)
        fold = max(0.0, -s)
        th = 22 + 40 * c
        sh = th - 48 + 18 * c + 20 * fold
        hk = sh + 30 - 10 * c - 40 * fold
        return th, sh, hk

    s1 = math.sin(2 * math.pi * t)
    return STAND.but(
        flip=flip, fn=front(t), ff=front(t + 0.12), hn=hind(t + 0.5), hf=hind(t + 0.62),
        pitch=5 * math.sin(2 * math.pi * (t + 0.15)), stretch=1 + 0.06 * math.cos(2 * math.pi * t),
        neck=46 + 6 * s1, head=-4 + 4 * s1, ear=-0.8, tail=-25 + 10 * s1, tail_curl=8,
        dx=-2 if flip else 2)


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


def _sprawl(squash, stretch, **kw):
    p = STAND.but(squash=squash, stretch=stretch, neck=40, head=-2,
                  fn=(76, 88, 92), ff=(70, 84, 90),
                  hn=(-70, -88, -92), hf=(-64, -84, -90), tail=-22)
    return p.but(**kw)


def platsahtaa(skin):
    return [
        _sprawl(0.95, 1.0, fn=(55, 60, 70), ff=(50, 55, 65), hn=(-40, -60, -70),
                hf=(-35, -55, -65), ear=0.6, eyes="wide"),
        _sprawl(0.74, 1.12, ear=-1.0, eyes="closed", neck=30, head=-8),
        _sprawl(0.82, 1.08, ear=-0.6, eyes="closed", neck=34, head=-6),
        _sprawl(0.92, 1.03, ear=0.0, eyes="open", neck=40, head=-3),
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
                             tail=30 + 10 * b, tail_curl=-10))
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


def _curl(rot, flip):
    return STAND.but(rot=rot, flip=flip, neck=20, head=-50, stretch=0.94,
                     fn=(80, -20, -90), ff=(75, -25, -95),
                     hn=(85, -40, 40), hf=(80, -45, 35),
                     tail=-140, tail_curl=-40, ear=-0.5, eyes="closed")


def pyorii(skin):
    return [_curl(-90 * k, False) for k in range(4)]


def pyoriivasemmalle(skin):
    return [_curl(-90 * k, True) for k in range(4)]


def roikkuu(skin):
    rot = 60
    return [STAND.but(rot=rot, legs_screen=True, neck=30, head=-rot - 12, scruff=True,
                      fn=(8, 2, 14), ff=(14, 6, 18), hn=(10, -6, 4), hf=(16, 0, 8),
                      tail=255 - rot - skin["tail_angle"], tail_curl=-skin["tail_curl"],
                      ear=-0.3, eyes="open")]


def krumsutus(skin):
    out = []
    sx, sy = skin["shoulder"]
    fl = skin["front"][0][0] + skin["front"][1][0]
    bone = (sx + fl * 0.9, sy + 6.0)
    jaws = [0, 18, 4, 20]
    angles = [14, 4, 18, 0]
    for k in range(4):
        out.append(STAND.but(neck=30, head=-26, jaw=jaws[k], eyes="closed" if jaws[k] else "open",
                             fn=(40, 88, 92), ff=(36, 86, 90),
                             hn=(78, -94, 92), hf=(74, -94, 90),
                             tail=-30, tail_curl=20, ear=0.1,
                             bone=(bone[0], bone[1], angles[k])))
    return out


_BY_NAME = {
    "falling": falling, "haukahdus": haukahdus, "hoksaa": hoksaa, "hyppaa": hyppaa,
    "kiali": kiali, "laukka": laukka, "laukka2": laukka2, "paikka": paikka,
    "pissaus": pissaus, "platsahtaa": platsahtaa, "putoo": putoo, "pyorii": pyorii,
    "pyoriivasemmalle": pyoriivasemmalle, "roikkuu": roikkuu, "krumsutus": krumsutus,
}


def poses(skin, image):
    return _BY_NAME[image](skin)
