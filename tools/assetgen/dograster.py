"""Filled shapes on a small canvas that remembers, per pixel, what painted it.

Every pixel keeps its material, a light level (0 lit, 1 base, 2 shade), the
part group it belongs to and the order in which it was painted. From that the
canvas draws a 1-pixel dark outline round the silhouette and a dark line
where one part lies in front of another, and maps everything to palette
indices. Angles are in degrees, counter-clockwise as seen on screen
(y grows downwards).
"""

import math

# Light from the upper left and a little towards the viewer.
_LX, _LY, _LZ = -0.55, -0.72, 0.58
_LN = math.sqrt(_LX * _LX + _LY * _LY + _LZ * _LZ)
LIGHT = (_LX / _LN, _LY / _LN, _LZ / _LN)
LIT_ABOVE = 0.80
SHADE_BELOW = 0.08


def dirv(deg):
    a = math.radians(deg)
    return math.cos(a), -math.sin(a)


def _tube(n, axis, keep):
    """Flattens a normal along `axis` so a long part shades like one tube."""
    if axis is None:
        return n
    ax, ay = axis
    along = n[0] * ax + n[1] * ay
    nx = n[0] - along * ax * (1.0 - keep)
    ny = n[1] - along * ay * (1.0 - keep)
    return nx, ny, math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))


class Ellipse:
    def __init__(self, cx, cy, rx, ry, ang=0.0, axis=None, keep=0.35):
        self.cx, self.cy, self.rx, self.ry, self.ang = cx, cy, rx, ry, ang
        self.axis, self.keep = axis, keep

    def bbox(self):
        r = max(self.rx, self.ry)
        return self.cx - r, self.cy - r, self.cx + r, self.cy + r

    def sample(self, x, y):
        ax, ay = dirv(self.ang)
        bx, by = -ay, ax  # "below" axis when ang == 0
        dx, dy = x - self.cx, y - self.cy
        u = (dx * ax + dy * ay) / self.rx
        v = (dx * bx + dy * by) / self.ry
        d = u * u + v * v
        if d > 1.0:
            return None
        return _tube((u * ax + v * bx, u * ay + v * by, math.sqrt(1.0 - d)), self.axis, self.keep)

    def transformed(self, xf):
        cx, cy = xf.point(self.cx, self.cy)
        axis = None if self.axis is None else xf.vector(*self.axis)
        return Ellipse(cx, cy, self.rx * xf.scale, self.ry * xf.scale, xf.angle(self.ang),
                       axis, self.keep)


class Capsule:
    """A segment with round ends whose radius runs from r0 to r1."""

    def __init__(self, x0, y0, x1, y1, r0, r1=None, tube=False, axis=None, keep=0.35):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.r0 = r0
        self.r1 = r0 if r1 is None else r1
        self.tube = tube  # shade as a tube along the segment (no round-end shading)
        self.axis, self.keep = axis, keep

    def bbox(self):
        r = max(self.r0, self.r1)
        return (min(self.x0, self.x1) - r, min(self.y0, self.y1) - r,
                max(self.x0, self.x1) + r, max(self.y0, self.y1) + r)

    def sample(self, x, y):
        vx, vy = self.x1 - self.x0, self.y1 - self.y0
        ll = vx * vx + vy * vy
        t = 0.0 if ll == 0 else ((x - self.x0) * vx + (y - self.y0) * vy) / ll
        t = min(1.0, max(0.0, t))
        px, py = self.x0 + vx * t, self.y0 + vy * t
        dx, dy = x - px, y - py
        r = self.r0 + (self.r1 - self.r0) * t
        d2 = dx * dx + dy * dy
        if d2 > r * r:
            return None
        nx, ny = dx / r, dy / r
        n = (nx, ny, math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny)))
        if self.tube and ll > 0:
            lv = math.sqrt(ll)
            return _tube(n, (vx / lv, vy / lv), 0.0)
        return _tube(n, self.axis, self.keep)

    def transformed(self, xf):
        x0, y0 = xf.point(self.x0, self.y0)
        x1, y1 = xf.point(self.x1, self.y1)
        axis = None if self.axis is None else xf.vector(*self.axis)
        return Capsule(x0, y0, x1, y1, self.r0 * xf.scale, self.r1 * xf.scale, self.tube,
                       axis, self.keep)


class Polygon:
    def __init__(self, pts, normal=(0.0, 0.0, 1.0)):
        self.pts = list(pts)
        self.normal = normal

    def bbox(self):
        xs = [p[0] for p in self.pts]
        ys = [p[1] for p in self.pts]
        return min(xs), min(ys), max(xs), max(ys)

    def sample(self, x, y):
        inside = False
        pts = self.pts
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y):
                if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
            j = i
        return self.normal if inside else None

    def transformed(self, xf):
        nx, ny, nz = self.normal
        vx, vy = xf.vector(nx, ny)
        return Polygon([xf.point(*p) for p in self.pts], (vx, vy, nz))


class Xform:
    """Rotate (counter-clockwise on screen), scale, mirror, then move."""

    def __init__(self, rot=0.0, flip=False, tx=0.0, ty=0.0, scale=1.0):
        self.rot, self.flip, self.tx, self.ty, self.scale = rot, flip, tx, ty, scale
        a = math.radians(rot)
        self._c, self._s = math.cos(a), math.sin(a)

    def vector(self, x, y):
        rx = x * self._c + y * self._s
        ry = -x * self._s + y * self._c
        return (-rx if self.flip else rx), ry

    def point(self, x, y):
        vx, vy = self.vector(x * self.scale, y * self.scale)
        return vx + self.tx, vy + self.ty

    def angle(self, deg):
        a = deg + self.rot
        return 180.0 - a if self.flip else a


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        n = w * h
        self.mat = [None] * n
        self.level = [1] * n
        self.group = [None] * n
        self.order = [0] * n
        self.serial = 0

    def _pixels(self, shape):
        x0, y0, x1, y1 = shape.bbox()
        for y in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(math.floor(x0))), min(self.w, int(math.ceil(x1)) + 1)):
                n = shape.sample(x + 0.5, y + 0.5)
                if n is not None:
                    yield y * self.w + x, n

    @staticmethod
    def light_level(n, bias=0):
        s = n[0] * LIGHT[0] + n[1] * LIGHT[1] + n[2] * LIGHT[2]
        lv = 0 if s > LIT_ABOVE else (2 if s < SHADE_BELOW else 1)
        return max(0, min(2, lv + bias))

    def fill(self, shape, mat, group, bias=0, flat=None):
        """Paint a shape; `flat` fixes the light level instead of shading."""
        self.serial += 1
        for i, n in self._pixels(shape):
            self.mat[i] = mat
            self.level[i] = flat if flat is not None else self.light_level(n, bias)
            self.group[i] = group
            self.order[i] = self.serial

    def mark(self, shape, mat, groups, level=None):
        """Recolour what is already painted in the given groups, keeping its light."""
        for i, _ in self._pixels(shape):
            if self.mat[i] is not None and self.group[i] in groups:
                self.mat[i] = mat
                if level is not None:
                    self.level[i] = level

    def opaque_bbox(self, skip_group=None):
        xs, ys = [], []
        for i, m in enumerate(self.mat):
            if m is not None and self.group[i] != skip_group:
                ys.append(i // self.w)
                xs.append(i % self.w)
        if not xs:
            return None
        return min(xs), min(ys), max(xs), max(ys)

    def prune(self):
        """Drop lone pixels sticking out of the silhouette (they outline badly)."""
        w, h = self.w, self.h
        for _ in range(2):
            drop = []
            for y in range(h):
                for x in range(w):
                    i = y * w + x
                    if self.mat[i] is None:
                        continue
                    k = 0
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        xx, yy = x + dx, y + dy
                        if 0 <= xx < w and 0 <= yy < h and self.mat[yy * w + xx] is not None:
                            k += 1
                    if k <= 1:
                        drop.append(i)
            for i in drop:
                self.mat[i] = None
                self.group[i] = None

    def finish(self, lined_groups, line_mat="ink"):
        """Inner lines between parts, then the outer outline; returns (mat, level)."""
        w, h = self.w, self.h
        mat = list(self.mat)
        level = list(self.level)
        for y in range(h):
            for x in range(w):
                i = y * w + x
                g = self.group[i]
                if self.mat[i] is None or g not in lined_groups:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    xx, yy = x + dx, y + dy
                    if not (0 <= xx < w and 0 <= yy < h):
                        continue
                    j = yy * w + xx
                    gj = self.group[j]
                    if (self.mat[j] is not None and gj != g and gj in lined_groups
                            and self.order[j] > self.order[i]):
                        mat[i] = line_mat
                        level[i] = 1
                        break
        for y in range(h):
            for x in range(w):
                i = y * w + x
                if self.mat[i] is not None:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h and self.mat[yy * w + xx] is not None:
                        mat[i] = "ink"
                        level[i] = 1
                        break
        return mat, level
