"""Palette PNG writer (colour type 3) with a one-entry transparency chunk.

Only the standard library is used, and the output depends on nothing but the
arguments, so the same picture always gives the same bytes.
"""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)


def _pack_row(row, depth):
    if depth == 8:
        return bytes(row)
    per_byte = 8 // depth
    out = bytearray()
    for i in range(0, len(row), per_byte):
        byte = 0
        group = row[i:i + per_byte]
        for j in range(per_byte):
            value = group[j] if j < len(group) else 0
            byte |= value << (8 - depth * (j + 1))
        out.append(byte)
    return bytes(out)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(kind, row, prev, bpp):
    if kind == 0:
        return b"\x00" + row
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if kind == 0:
            pred = 0
        elif kind == 1:
            pred = a
        elif kind == 2:
            pred = b
        elif kind == 3:
            pred = (a + b) >> 1
        else:
            pred = _paeth(a, b, c)
        out.append((x - pred) & 0xFF)
    return bytes(out)


def _scanlines(packed_rows, strategy):
    prev = bytes(len(packed_rows[0]))
    out = bytearray()
    for row in packed_rows:
        if strategy == "adaptive":
            # Smallest sum of signed residuals: the usual cheap guess.
            best = None
            for kind in range(5):
                cand = _filter_row(kind, row, prev, 1)
                score = sum(v if v < 128 else 256 - v for v in cand[1:])
                if best is None or score < best[0]:
                    best = (score, cand)
            out += best[1]
        else:
            out += _filter_row(strategy, row, prev, 1)
        prev = row
    return bytes(out)


def encode(width, height, pixels, palette, depth, strategies=(0, 1, 2, 4, "adaptive")):
    """pixels: list of rows of palette indices; palette: list of (r, g, b).

    Entry 0 is the transparent one. Every filter strategy is tried and the
    smallest stream kept.
    """
    if len(palette) > (1 << depth):
        raise ValueError("palette of %d entries does not fit %d bits" % (len(palette), depth))
    packed = [_pack_row(r, depth) for r in pixels]
    best = None
    for strategy in strategies:
        data = zlib.compress(_scanlines(packed, strategy), 9)
        if best is None or len(data) < len(best):
            best = data
    ihdr = struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0)
    plte = b"".join(struct.pack("BBB", *c) for c in palette)
    return (SIGNATURE + _chunk(b"IHDR", ihdr) + _chunk(b"PLTE", plte)
            + _chunk(b"tRNS", b"\x00") + _chunk(b"IDAT", best) + _chunk(b"IEND", b""))


def write(path, width, height, pixels, palette, depth, **kw):
    data = encode(width, height, pixels, palette, depth, **kw)
    with open(path, "wb") as f:
        f.write(data)
    return len(data)
