"""Contact sheet of all frames, enlarged, labelled with a tiny bitmap font."""

import indexed_png

SCALE = 2
FRAME_W, FRAME_H = 120, 112
PAD = 6
LABEL_H = 20
ROW_CELLS = 12

# 5 x 7 glyphs, one string of five characters per row; g, j, p, q and y
# have two more rows below the line.
_FONT = {
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": [".....", ".....", ".####", "#....", "#....", "#....", ".####"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##.", ".#...", "####.", ".#...", ".#...", ".#...", ".#..."],
    "g": [".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "h": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "j": ["...#.", ".....", "..##.", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "k": ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#...#"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."],
    "q": [".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    "z": [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    " ": ["....."] * 7,
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
}


def draw_text(px, width, x, y, text, colour, scale=2):
    for ch in text:
        glyph = _FONT.get(ch, _FONT[" "])
        for gy, line in enumerate(glyph):
            for gx, c in enumerate(line):
                if c == "#":
                    for sy in range(scale):
                        for sx in range(scale):
                            px[(y + gy * scale + sy) * width + x + gx * scale + sx] = colour
        x += 6 * scale


def _rows_of(groups):
    """Packs image names into rows of at most ROW_CELLS frames."""
    rows, cur, used = [], [], 0
    for image, frames in groups:
        if cur and used + len(frames) > ROW_CELLS:
            rows.append(cur)
            cur, used = [], 0
        cur.append((image, frames))
        used += len(frames)
    if cur:
        rows.append(cur)
    return rows


def write(path, sheet):
    """sheet: [(skin name, [(image name, [(rows, palette), ...]), ...]), ...]"""
    cell_w, cell_h = FRAME_W * SCALE, FRAME_H * SCALE
    width = PAD + ROW_CELLS * (cell_w + PAD) + 8 * PAD
    layout = [(name, _rows_of(groups)) for name, groups in sheet]
    height = PAD
    for _, rows in layout:
        height += LABEL_H + 8 + len(rows) * (LABEL_H + cell_h + PAD) + PAD
    # Shared palette: background checker, text, then every skin's colours.
    palette = [(0, 0, 0), (236, 236, 240), (214, 214, 222), (30, 30, 40), (90, 90, 110)]
    px = bytearray([1]) * (width * height)
    for y in range(height):
        for x in range(width):
            if ((x // 12) + (y // 12)) % 2:
                px[y * width + x] = 2
    y = PAD
    for (name, rows), (_, groups) in zip(layout, sheet):
        # Frames of a skin share its palette; a few have their own.
        known = {}
        draw_text(px, width, PAD, y + 2, name, 3, 3)
        y += LABEL_H + 8
        for row in rows:
            x = PAD
            for image, frames in row:
                draw_text(px, width, x, y + 3, "%s (%d)" % (image, len(frames)), 4, 2)
                for rows_px, pal in frames:
                    key = tuple(pal)
                    if key not in known:
                        known[key] = len(palette) - 1
                        palette.extend(pal[1:])
                        if len(palette) > 256:
                            raise ValueError("contact sheet palette overflow")
                    base = known[key]
                    for fy in range(FRAME_H):
                        line = rows_px[fy]
                        for fx in range(FRAME_W):
                            v = line[fx]
                            if v == 0:
                                continue
                            for sy in range(SCALE):
                                o = (y + LABEL_H + fy * SCALE + sy) * width + x + fx * SCALE
                                for sx in range(SCALE):
                                    px[o + sx] = base + v
                    x += cell_w + PAD
                x += PAD * 2
            y += LABEL_H + cell_h + PAD
        y += PAD
    rows = [list(px[r * width:(r + 1) * width]) for r in range(height)]
    return indexed_png.write(path, width, height, rows, palette, 8, strategies=(0,))


def write_enlarged(path, rows, pal, scale):
    """One frame enlarged on a checker, for looking at."""
    w, h = FRAME_W * scale, FRAME_H * scale
    palette = [(0, 0, 0), (236, 236, 240), (200, 200, 210)] + list(pal)
    out = []
    for y in range(h):
        line = []
        for x in range(w):
            v = rows[y // scale][x // scale]
            if v == 0:
                line.append(1 if ((x // 8) + (y // 8)) % 2 else 2)
            else:
                line.append(3 + v)
        out.append(line)
    return indexed_png.write(path, w, h, out, palette, 8, strategies=(0,))
