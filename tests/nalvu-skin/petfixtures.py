"""Small pets in the two foreign layouts that `nalvu-skin import` reads,
drawn here: a numbered image set (a folder of shime1.png ...) and an
XML sprite-sheet pet (one XML file with a base64 sprite sheet). The creature is
a blob with a head on its left side (it faces left), two legs whose place
changes with the pose, and a colour per pose, so that a wrong frame or a
missing mirror shows in a contact sheet."""

import base64
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BEEP_MP3 = os.path.join(HERE, "data", "beep.mp3")  # 0.3 s of 660 Hz, made with sox and lame


def png_bytes(width, height, pixels, alpha=True, chunks=()):
    """A PNG of `pixels` (rows of (r, g, b, a) tuples); RGB without alpha
    when `alpha` is false; `chunks` are extra (type, data) chunks put
    before the picture data."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for p in row:
            raw.extend(p if alpha else p[:3])
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    for kind, data in chunks:
        out += chunk(kind, data)
    return out + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b"")


def creature(size, pose, background=(0, 0, 0, 0)):
    """Rows of pixels: the creature in pose number `pose`, facing left,
    standing on the bottom row, in a square of `size` pixels."""
    hue = (pose * 47) % 200 + 40
    body = (hue, 255 - hue, 120, 255)
    head = (250, 210, 160, 255)
    eye = (10, 10, 10, 255)
    rows = [[background] * size for _ in range(size)]
    s = size / 64.0
    lift = (pose % 3) * s  # poses sit at slightly different heights

    def disc(cx, cy, r, colour):
        for y in range(max(0, int(cy - r)), min(size, int(cy + r) + 1)):
            for x in range(max(0, int(cx - r)), min(size, int(cx + r) + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    rows[y][x] = colour

    bottom = size - 1
    disc(size * 0.55, bottom - 22 * s - lift, 14 * s, body)
    disc(size * 0.32, bottom - 34 * s - lift, 9 * s, head)
    disc(size * 0.27, bottom - 36 * s - lift, 1.5 * s + 0.5, eye)
    spread = (pose % 4) * 2 * s
    for leg_x in (size * 0.45 - spread, size * 0.65 + spread):
        for y in range(int(bottom - 10 * s - lift), bottom + 1):
            for x in range(int(leg_x), int(leg_x + 3 * s) + 1):
                if 0 <= x < size:
                    rows[y][x] = body
    return rows


def write_frame_set(folder, frames=46, size=64, skip=(), odd=None, profile=False):
    """shime1.png .. shime<frames>.png in `folder`; frame numbers in `skip`
    are left out, frame `odd` is drawn at half the size, and with `profile`
    every frame carries an sRGB chunk."""
    os.makedirs(folder, exist_ok=True)
    chunks = [(b"sRGB", b"\x00")] if profile else []
    for n in range(1, frames + 1):
        if n in skip:
            continue
        side = size // 2 if n == odd else size
        with open(os.path.join(folder, f"shime{n}.png"), "wb") as f:
            f.write(png_bytes(side, side, creature(side, n), chunks=chunks))


MAGENTA = (255, 0, 255, 255)


def sheet_png(tiles_x, tiles_y, tile, bad_width=False):
    """A sprite sheet without alpha on a magenta key: tile t shows pose t."""
    width = tiles_x * tile + (5 if bad_width else 0)
    rows = [[MAGENTA] * width for _ in range(tiles_y * tile)]
    for t in range(tiles_x * tiles_y):
        pic = creature(tile, t, MAGENTA)
        ox, oy = (t % tiles_x) * tile, (t // tiles_x) * tile
        for y in range(tile):
            rows[oy + y][ox:ox + tile] = pic[y]
    return png_bytes(width, tiles_y * tile, rows, alpha=False)


def animation(aid, name, frames, x=0, y=0, interval=100, border=(), repeat=None, repeatfrom=0):
    seq_attr = "" if repeat is None else f' repeat="{repeat}" repeatfrom="{repeatfrom}"'
    frame_xml = "".join(f"<frame>{f}</frame>" for f in frames)
    border_xml = ""
    if border:
        border_xml = "<border>" + "".join(f'<next probability="100">{b}</next>' for b in border) + "</border>"
    return (f'<animation id="{aid}"><name>{name}</name>'
            f"<start><x>{x}</x><y>{y}</y><interval>{interval}</interval></start>"
            f"<end><x>{x}</x><y>{y}</y><interval>{interval}</interval></end>"
            f"<sequence{seq_attr}>{frame_xml}</sequence>{border_xml}</animation>")


def pet_xml(petname="Lampaan Veli", tiles=(8, 4), tile=24, extra_animations=0, sound=True, bad_width=False,
            root="animations", animations=None):
    """An XML sprite-sheet pet's XML text. `extra_animations` adds that many
    still poses, for a pet of many animations."""
    tx, ty = tiles
    png = base64.b64encode(sheet_png(tx, ty, tile, bad_width)).decode()
    if animations is None:
        animations = [
            animation(1, "walk", [0, 1, 2, 1], x=-2, interval=200),
            animation(2, "run", [3, 4], x=-6, interval=80),
            animation(3, "fall", [5], y=10, interval=100, border=[4]),
            animation(4, "land", [6, 7], interval=150),
            animation(5, "drag", [8, 9], interval=200),
            animation(6, "stand", [10], interval=500),
            animation(7, "sleep", [11, 12, 13], interval=400, repeat="random*3+2", repeatfrom=1),
            animation(8, "jump", [14], y=-8, interval=100),
            animation(9, "climb wall", [15, 16], y=-2, interval=150),
            animation(10, "kick_left", [17, 18], x=-1, interval=120),
            animation(11, "kick_right", [19, 20], x=1, interval=120),
        ]
        for i in range(extra_animations):
            animations.append(animation(100 + i, f"pose {i}", [(21 + i) % (tx * ty)], interval=300))
    sounds = ""
    if sound:
        with open(BEEP_MP3, "rb") as f:
            mp3 = base64.b64encode(f.read()).decode()
        sounds = (f'<sounds><sound animationid="4" probability="50"><base64>{mp3}</base64></sound>'
                  f'<sound animationid="9"><base64>{mp3}</base64></sound></sounds>')
    return (f'<?xml version="1.0" encoding="utf-8"?>\n'
            f'<{root} xmlns="https://example.invalid/pet">'
            f"<header><author>Nalvu tests</author><title>Testilammas</title><petname>{petname}</petname>"
            f"<version>1.0</version></header>"
            f"<image><tilesx>{tx}</tilesx><tilesy>{ty}</tilesy><png><![CDATA[{png}]]></png>"
            f"<transparency>Magenta</transparency></image>"
            f'<spawns><spawn id="1" probability="100"><x>random*screenW</x><y>-50</y><next>3</next></spawn></spawns>'
            f"<animations>{''.join(animations)}</animations>{sounds}</{root}>\n")


def write_pet(path, **options):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(pet_xml(**options))
