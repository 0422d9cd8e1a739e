#!/usr/bin/env python3
"""Draws the built-in dogs' animation frames and a contact sheet of them.

Usage: python3 tools/assetgen/dogs.py
    Rewrites src/assets/skins/<skin>/<image name>/<n>.png for the three
    built-in skins and docs/contact-sheet.png. Standard library only; the
    output is the same, byte for byte, on every run.

Options: --only <skin> renders one skin; --sheet-only redraws just the sheet
from the frames in memory; --preview <dir> also writes 4x enlargements.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contactsheet  # noqa: E402
import dogposes  # noqa: E402
import dogskins  # noqa: E402
import indexed_png  # noqa: E402
from dogmodel import LINED, build  # noqa: E402
from dograster import Canvas, Xform  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
W, H = 120, 112
GROUND = H - 2          # lowest painted row; the outline takes the row below
WORK = 240              # scratch canvas, big enough for any pose


# Bits per pixel where a skin does not use 4: the alpine dog tumbles in four
# flat colours and pants in an 8-bit file.
DEPTHS = {("Alppisusi", "falling"): 2, ("Alppisusi", "kiali"): 8}


def render(skin, pose, what="", depth=4):
    """Returns rows of palette indices for one frame."""
    ops = build(skin, pose).ops
    xf = Xform(rot=pose.rot, flip=pose.flip, tx=WORK / 2, ty=WORK / 2,
               scale=skin.get("scale", 1.0))
    big = Canvas(WORK, WORK)
    for op in ops:
        if op[0] == "fill":
            _, shape, mat, group, bias, flat = op
            big.fill(shape.transformed(xf), mat, group, bias, flat)
        else:
            _, shape, mat, groups, level = op
            big.mark(shape.transformed(xf), mat, groups, level)
    # The dog stands on the ground row; a stream of pee may not lift it.
    x0, y0, x1, y1 = big.opaque_bbox(skip_group="pee")
    sx = int(round(W / 2 + pose.dx - WORK / 2))
    sy = int(GROUND - round(pose.lift) - y1)
    if x0 + sx < 1 or x1 + sx > W - 2 or y0 + sy < 1:
        print("warning: %s %s clipped (%d..%d, top %d)" % (skin["name"], what, x0 + sx, x1 + sx,
                                                            y0 + sy), file=sys.stderr)
    c = Canvas(W, H)
    for y in range(H):
        for x in range(W):
            bx, by = x - sx, y - sy
            if 0 <= bx < WORK and 0 <= by < WORK and y <= GROUND:
                i, j = y * W + x, by * WORK + bx
                c.mat[i] = big.mat[j]
                c.level[i] = big.level[j]
                c.group[i] = big.group[j]
                c.order[i] = big.order[j]
    c.prune()
    mat, level = c.finish(LINED)
    entries, index = dogskins.palette_2bit(skin) if depth == 2 else dogskins.palette(skin)
    rows = []
    for y in range(H):
        row = []
        for x in range(W):
            i = y * W + x
            m = mat[i]
            row.append(0 if m is None else index[(m, level[i])])
        rows.append(row)
    return rows, entries


def main(argv):
    only = None
    preview = None
    if "--only" in argv:
        only = argv[argv.index("--only") + 1]
    if "--preview" in argv:
        preview = argv[argv.index("--preview") + 1]
        os.makedirs(preview, exist_ok=True)
    sheet = []
    sizes = []
    for skin in dogskins.SKINS:
        if only and skin["name"] != only:
            continue
        frames_of = []
        for image, count in dogposes.IMAGES:
            poses = dogposes.poses(skin, image)
            assert len(poses) == count, (image, len(poses))
            out_dir = os.path.join(ROOT, "src", "assets", "skins", skin["name"], image)
            os.makedirs(out_dir, exist_ok=True)
            frames = []
            for n, pose in enumerate(poses, 1):
                depth = DEPTHS.get((skin["name"], image), 4)
                rows, pal = render(skin, pose, "%s/%d" % (image, n), depth)
                path = os.path.join(out_dir, "%d.png" % n)
                sizes.append(indexed_png.write(path, W, H, rows, pal, depth))
                frames.append((rows, pal))
                if preview:
                    contactsheet.write_enlarged(
                        os.path.join(preview, "%s-%s-%d.png" % (skin["name"], image, n)),
                        rows, pal, 4)
            frames_of.append((image, frames))
        sheet.append((skin["name"], frames_of))
    if not only:
        contactsheet.write(os.path.join(ROOT, "docs", "contact-sheet.png"), sheet)
    elif preview:
        contactsheet.write(os.path.join(preview, "sheet-%s.png" % only), sheet)
    print("%d frames, %d bytes (%d..%d)" % (len(sizes), sum(sizes), min(sizes), max(sizes)))


if __name__ == "__main__":
    main(sys.argv[1:])
