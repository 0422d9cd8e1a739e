"""The three built-in dogs: body measures, ear and tail kinds, markings, colours."""


def _shades(light, base, shade):
    return {0: light, 1: base, 2: shade}


# Body measures are in pixels for a dog facing right, origin at the middle of
# the trunk, y downwards.
TAVALLINEN = {
    "name": "Tavallinen",
    "chest": (12.0, -1.0, 14.5, 12.5),      # x, y, rx, ry
    "hip": (-14.0, -2.0, 12.5, 11.0),
    "belly_r": 10.5,
    "shoulder": (15.0, 5.0),
    "hip_joint": (-17.0, 3.0),
    "neck_base": (19.0, -5.0),
    "neck_len": 17.0,
    "neck_r": (8.0, 6.5),
    "skull": (11.0, 9.8),
    "snout": (11.5, 6.3, 4.8),             # length, radius at skull, radius at tip
    "eye": (1.8, 2.2),
    "nose": (2.9, 2.4),
    "ears": "drop",
    "ear": (12.0, 4.4),                    # length, width
    "front": ((14.0, 5.0), (13.0, 3.7), (3.5, 3.3)),   # (length, radius) per segment
    "hind": ((15.0, 7.5), (13.0, 3.9), (9.0, 3.4)),
    "paw": (4.3, 2.8),
    "tail": (24.0, 3.6, 2.0, 0.0),          # length, base radius, tip radius, bushiness
    "tail_base": (-27.0, -8.0),
    "tail_angle": 140.0,
    "tail_curl": -18.0,
    "marks": "tavallinen",
    "outline": (44, 28, 22),
    "colours": {
        "fur": _shades((196, 126, 68), (160, 94, 46), (112, 62, 32)),
        "fur2": _shades((255, 252, 244), (232, 226, 212), (186, 176, 160)),
        "dark": _shades((128, 80, 46), (98, 58, 34), (70, 40, 26)),
        "pink": _shades((246, 146, 160), (226, 110, 128), (150, 52, 66)),
    },
    "iris": None,
}

ALPPISUSI = {
    "name": "Alppisusi",
    "scale": 0.94,
    "chest": (13.0, -1.0, 15.0, 14.0),
    "hip": (-15.0, -3.0, 12.5, 11.5),
    "belly_r": 10.5,
    "shoulder": (16.0, 5.0),
    "hip_joint": (-18.0, 2.0),
    "neck_base": (20.0, -6.0),
    "neck_len": 14.0,
    "neck_r": (10.0, 8.0),
    "skull": (11.0, 9.6),
    "snout": (14.5, 5.8, 3.9),
    "eye": (1.5, 1.6),
    "nose": (2.8, 2.3),
    "ears": "prick",
    "ear": (12.0, 8.0),
    "front": ((14.0, 6.0), (14.0, 4.2), (3.0, 3.7)),
    "hind": ((16.0, 8.0), (14.0, 4.3), (9.0, 3.7)),
    "paw": (5.0, 3.2),
    "tail": (28.0, 5.0, 3.0, 2.8),
    "tail_base": (-27.0, -8.0),
    "tail_angle": 200.0,
    "tail_curl": 10.0,
    "marks": "alppisusi",
    "outline": (30, 32, 38),
    "colours": {
        "fur": _shades((178, 180, 186), (134, 136, 144), (92, 94, 104)),
        "fur2": _shades((255, 255, 255), (226, 228, 232), (180, 184, 192)),
        "dark": _shades((98, 98, 108), (70, 70, 80), (50, 50, 58)),
        "pink": _shades((240, 148, 160), (214, 106, 122), (140, 50, 62)),
    },
    "iris": (214, 158, 48),
}

CHIBI = {
    "name": "Chibi",
    "chest": (9.0, 1.0, 13.0, 12.5),
    "hip": (-9.0, 1.0, 12.5, 11.5),
    "belly_r": 10.0,
    "shoulder": (11.0, 7.0),
    "hip_joint": (-11.0, 6.0),
    "neck_base": (12.0, -5.0),
    "neck_len": 8.0,
    "neck_r": (8.5, 8.0),
    "skull": (17.0, 15.5),
    "snout": (8.0, 6.6, 5.6),
    "eye": (2.6, 3.4),
    "nose": (3.0, 2.4),
    "ears": "drop",
    "ear": (15.0, 7.0),
    "front": ((8.0, 5.2), (7.0, 4.4), (2.0, 4.0)),
    "hind": ((9.0, 7.0), (6.0, 4.4), (5.0, 4.0)),
    "paw": (5.0, 3.5),
    "tail": (17.0, 4.6, 3.2, 0.0),
    "tail_base": (-19.0, -6.0),
    "tail_angle": 100.0,
    "tail_curl": -55.0,
    "marks": "chibi",
    "outline": (58, 32, 24),
    "colours": {
        "fur": _shades((252, 188, 96), (236, 148, 56), (190, 102, 34)),
        "fur2": _shades((255, 250, 236), (250, 234, 204), (222, 194, 156)),
        "pink": _shades((255, 160, 170), (238, 112, 132), (156, 50, 66)),
    },
    "iris": None,
}

SKINS = [TAVALLINEN, ALPPISUSI, CHIBI]


def palette(skin):
    """Palette entries and the index of each (material, level).

    Entry 0 is the transparent one (its colour is never shown).
    """
    entries = [(0, 0, 0), skin["outline"]]
    index = {("ink", lv): 1 for lv in (0, 1, 2)}
    for mat in ("fur", "fur2", "dark", "pink"):
        shades = skin["colours"].get(mat)
        if not shades:
            continue
        for lv in (0, 1, 2):
            index[(mat, lv)] = len(entries)
            entries.append(shades[lv])
    # Eye shine is the lightest fur2; the bone is drawn in fur2 too; a dog
    # without darker patches uses its main fur for them.
    for lv in (0, 1, 2):
        if ("dark", lv) not in index:
            index[("dark", lv)] = index[("fur", lv)]
        index[("bone", lv)] = index[("fur2", lv)]
        index[("shine", lv)] = index[("fur2", 0)]
        index[("mouth", lv)] = index[("pink", 2)]
    if skin["iris"]:
        for lv in (0, 1, 2):
            index[("iris", lv)] = len(entries)
        entries.append(skin["iris"])
    else:
        for lv in (0, 1, 2):
            index[("iris", lv)] = 1
    for lv in (0, 1, 2):
        index[("pee", lv)] = len(entries)
    entries.append((246, 222, 84))
    return entries, index


def palette_2bit(skin):
    """Four entries for frames drawn flat: transparent, outline, fur, light fur."""
    c = skin["colours"]
    entries = [(0, 0, 0), skin["outline"], c["fur"][1], c["fur2"][0]]
    index = {}
    for lv in (0, 1, 2):
        for mat in ("ink", "mouth", "iris"):
            index[(mat, lv)] = 1
        for mat in ("fur", "dark", "pink", "pee"):
            index[(mat, lv)] = 2
        for mat in ("fur2", "bone", "shine"):
            index[(mat, lv)] = 3
    return entries, index
