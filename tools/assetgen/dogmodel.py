"""The parametric dog: a pose plus a skin's measures become a list of shapes.

The dog is built facing right with its origin in the middle of the trunk.
Trunk points turn with `pitch`; limbs, neck, head and ears take absolute
angles so that "straight down" stays straight down whatever the trunk does.
A leg swing of 0 is straight down, positive swings forward (towards the nose).
"""

import math

from dograster import Capsule, Ellipse, Polygon, dirv

FRONT_STAND = (-6.0, 0.0, 12.0)
HIND_STAND = (28.0, -26.0, 4.0)


class Pose:
    def __init__(self, **kw):
        self.rot = 0.0          # whole dog, counter-clockwise on screen
        self.flip = False       # mirror to face left
        self.dx = 0.0           # trunk middle relative to the frame's middle
        self.lift = 0.0         # pixels between the lowest point and the ground row
        self.pitch = 0.0        # trunk, front up positive
        self.stretch = 1.0      # trunk length factor
        self.squash = 1.0       # trunk height factor
        self.breathe = 0.0      # chest radius added
        self.neck = 58.0        # neck direction
        self.neck_k = 1.0       # neck length factor
        self.head = 0.0         # snout direction (0: level, positive up)
        self.yaw = 0.0          # 0 side view .. 1 head turned towards the viewer
        self.jaw = 0.0          # mouth opening in degrees
        self.tongue = 0.0       # tongue length hanging out
        self.eyes = "open"      # open, closed, wide
        self.ear = 0.0          # 0 relaxed, 1 alert, -1 laid back
        self.ear_flap = None    # absolute ear angle override (falling)
        self.fn = FRONT_STAND   # near front leg swings: upper arm, forearm, pastern
        self.ff = FRONT_STAND
        self.hn = HIND_STAND    # near hind leg swings: thigh, shin, hock
        self.hf = HIND_STAND
        self.legs_screen = False  # leg swings are relative to the screen, not the dog
        self.paw_point = 0.0    # extra paw angle; negative lets the toes hang down
        self.thigh_line = False  # outline the near thigh (sitting and lying dogs)
        self.tail = 0.0         # tail angle offset (positive lowers a tail that points back)
        self.tail_abs = None    # tail base direction in dog space, overriding the skin's
        self.tail_curl = 0.0    # added curl
        self.scruff = False
        self.bone = None        # (x, y, angle) in dog space
        self.pee = 0            # 0 none, else stream phase 1..3
        for k, v in kw.items():
            if not hasattr(self, k):
                raise AttributeError(k)
            setattr(self, k, v)

    def but(self, **kw):
        p = Pose()
        p.__dict__.update(self.__dict__)
        for k, v in kw.items():
            if not hasattr(p, k):
                raise AttributeError(k)
            setattr(p, k, v)
        return p


def _add(p, v, k=1.0):
    return p[0] + v[0] * k, p[1] + v[1] * k


def _rot(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return p[0] * c + p[1] * s, -p[0] * s + p[1] * c


def _quad(a, c, b, n=6):
    pts = []
    for i in range(n + 1):
        t = i / n
        pts.append(((1 - t) ** 2 * a[0] + 2 * (1 - t) * t * c[0] + t * t * b[0],
                    (1 - t) ** 2 * a[1] + 2 * (1 - t) * t * c[1] + t * t * b[1]))
    return pts


class Build:
    """Collects draw operations: ("fill", shape, mat, group, bias, flat) or
    ("mark", shape, mat, groups, level)."""

    def __init__(self):
        self.ops = []

    def fill(self, shape, mat, group, bias=0, flat=None):
        self.ops.append(("fill", shape, mat, group, bias, flat))

    def mark(self, shape, mat, groups, level=None):
        self.ops.append(("mark", shape, mat, tuple(groups), level))


LINED = ("body", "head", "ear1", "ear2", "fn", "ff", "hn", "hf", "tail", "bone", "tongue",
         "jaw")


def build(skin, pose):
    b = Build()
    sk = skin
    pitch = pose.pitch

    def bp(x, y):
        return _rot((x * pose.stretch, y * pose.squash), pitch)

    marks = sk["marks"]

    # --- reference points
    cx, cy, crx, cry = sk["chest"]
    hx, hy, hrx, hry = sk["hip"]
    chest = bp(cx, cy)
    hip = bp(hx, hy)
    shoulder = bp(*sk["shoulder"])
    hipj = bp(*sk["hip_joint"])
    neck0 = bp(*sk["neck_base"])
    neck_len = sk["neck_len"] * pose.neck_k
    head_c = _add(neck0, dirv(pose.neck), neck_len)
    ha = pose.head
    f = dirv(ha)
    u = dirv(ha + 90)
    srx, sry = sk["skull"]

    def hp(a, c):  # head frame point: a along the snout, c upwards
        return head_c[0] + f[0] * a + u[0] * c, head_c[1] + f[1] * a + u[1] * c

    # --- legs
    def leg_swings(sw):
        if pose.legs_screen:
            return tuple(s - pose.rot for s in sw)
        return sw

    def front_leg(root, sw, group, bias, upper_group):
        (l0, r0), (l1, r1), (l2, r2) = sk["front"]
        s0, s1, s2 = leg_swings(sw)
        p1 = _add(root, dirv(-90 + s0), l0)
        p2 = _add(p1, dirv(-90 + s1), l1)
        p3 = _add(p2, dirv(-90 + s2), l2)
        # the upper arm melts into the trunk, so it only gets lines where it
        # crosses another leg
        b.fill(Capsule(root[0], root[1], p1[0], p1[1], r0, r1 * 1.15, tube=True), "fur",
               upper_group, bias)
        b.fill(Capsule(p1[0], p1[1], p2[0], p2[1], r1 * 1.05, r2, tube=True), "fur", group, bias)
        b.fill(Capsule(p2[0], p2[1], p3[0], p3[1], r2, r2, tube=True), "fur", group, bias)
        paw(p3, s2, group, bias)
        sock(p2, p3, s2, group)

    def hind_leg(root, sw, group, bias, upper_group):
        (l0, r0), (l1, r1), (l2, r2) = sk["hind"]
        s0, s1, s2 = leg_swings(sw)
        d0 = dirv(-90 + s0)
        p1 = _add(root, d0, l0)
        p2 = _add(p1, dirv(-90 + s1), l1)
        p3 = _add(p2, dirv(-90 + s2), l2)
        mid = _add(root, d0, l0 * 0.42)
        b.fill(Capsule(p1[0], p1[1], p2[0], p2[1], r1 * 1.2, r1 * 0.95, tube=True), "fur", group,
               bias)
        b.fill(Capsule(p2[0], p2[1], p3[0], p3[1], r2, r2, tube=True), "fur", group, bias)
        b.fill(Ellipse(mid[0], mid[1], l0 * 0.62, r0, -90 + s0, axis=d0, keep=0.5), "fur",
               upper_group, bias)
        paw(p3, s2, group, bias)
        sock(p2, p3, s2, group)

    def paw(p, s, group, bias):
        pl, ph = sk["paw"]
        fwd = dirv(s)
        down = dirv(-90 + s)
        if pose.paw_point:
            s += pose.paw_point
            fwd = dirv(s)
        c = _add(_add(p, fwd, pl * 0.45), down, -ph * 0.15)
        b.fill(Ellipse(c[0], c[1], pl, ph, s), "fur", group, bias)
        b.mark(Ellipse(c[0], c[1], pl + 1, ph + 1, s), "fur2", [group])

    def sock(p2, p3, s, group):
        # White lower legs: short socks on the ordinary dog, long ones on the alpine.
        k = {"tavallinen": 0.5, "alppisusi": 1.6, "chibi": 0.6}[marks]
        top = _add(p3, dirv(-90 + s), -sk["front"][1][0] * k * 0.5)
        b.mark(Capsule(top[0], top[1], p3[0], p3[1], 5.0, 5.0), "fur2", [group])

    # far legs first, a shade darker
    front_leg(_add(shoulder, (-3.0, -1.0)), pose.ff, "ff", 1, "ff")
    hind_leg(_add(hipj, (-2.0, -1.0)), pose.hf, "hf", 1, "hf")

    # --- far ear behind the head
    def ear(near):
        kind = sk["ears"]
        el, ew = sk["ear"]
        bias = 0 if near else 1
        group = "ear1" if near else "ear2"
        if kind == "drop":
            ang = ha - 105 - 40 * pose.ear
            if pose.ear_flap is not None:
                ang = pose.ear_flap
            a = hp(-srx * 0.45 + (0 if near else 3.0), sry * 0.78)
            c = _add(a, dirv(ang), el * 0.42)
            b.fill(Ellipse(c[0], c[1], el * 0.58, ew, ang), "dark", group, bias)
            return
        ang = ha + 100 - 14 * pose.ear + (0 if near else 6)
        if pose.ear_flap is not None:
            ang = pose.ear_flap
        if pose.ear < 0:
            ang = ha + 100 - 45 * pose.ear
        back = 0.0 if near else -4.0 + 3.0 * pose.yaw
        if kind == "round":
            back = (0.0 if near else 6.0) - 7.0 * pose.yaw * (1 if near else -1)
        a = hp(-srx * 0.30 + back, sry * 0.55)
        half = ew * 0.5
        bl = (a[0] - f[0] * half, a[1] - f[1] * half)
        br = (a[0] + f[0] * half, a[1] + f[1] * half)
        tip = _add(a, dirv(ang), el + sry * 0.3)
        if kind == "prick":
            m1 = _add(((bl[0] + tip[0]) / 2, (bl[1] + tip[1]) / 2), dirv(ang + 90), 1.2)
            m2 = _add(((br[0] + tip[0]) / 2, (br[1] + tip[1]) / 2), dirv(ang - 90), 1.0)
            pts = _quad(bl, m1, tip, 4) + _quad(tip, m2, br, 4)[1:]
            inner_k = 0.55
        else:
            ctrl = (2 * tip[0] - (bl[0] + br[0]) / 2, 2 * tip[1] - (bl[1] + br[1]) / 2)
            ctrl = ((ctrl[0] + tip[0]) / 2, (ctrl[1] + tip[1]) / 2)
            pts = _quad(bl, ctrl, br, 10)
            inner_k = 0.6
        b.fill(Polygon(pts, (dirv(ang + 90)[0] * 0.3, dirv(ang + 90)[1] * 0.3, 0.9)),
               "fur", group, bias)
        if near and pose.yaw < 0.9:
            # the inner ear, a smaller copy towards the base
            ia = _add(a, dirv(ang), 1.5)
            sc = inner_k
            ipts = [(ia[0] + (x - a[0]) * sc, ia[1] + (y - a[1]) * sc) for x, y in pts]
            b.fill(Polygon(ipts), "pink" if kind == "round" else "fur2", group,
                   flat=2 if kind == "prick" else 1)

    if sk["ears"] == "drop":
        ear(False)
    else:
        ear(False)
        ear(True)

    # --- tail behind the trunk
    tl, tr0, tr1, bush = sk["tail"]
    tbase = bp(*sk["tail_base"])
    ang = sk["tail_angle"] + pose.tail + pitch
    if pose.tail_abs is not None:
        ang = pose.tail_abs + pose.tail
    curl = sk["tail_curl"] + pose.tail_curl
    n = 5
    pts = [tbase]
    for i in range(n):
        ang += curl / n * (1.0 if i else 0.5)
        pts.append(_add(pts[-1], dirv(ang), tl / n))
    for i in range(n):
        t0, t1 = i / n, (i + 1) / n
        ra = tr0 + (tr1 - tr0) * t0 + bush * math.sin(math.pi * min(1.0, t0 * 1.4))
        rb = tr0 + (tr1 - tr0) * t1 + bush * math.sin(math.pi * min(1.0, t1 * 1.4))
        b.fill(Capsule(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], ra, rb,
                       tube=i < n - 1), "fur", "tail")
    tip = pts[-1]
    if marks == "tavallinen":
        b.mark(Ellipse(tip[0], tip[1], 5.0, 5.0), "fur2", ["tail"])
    elif marks == "alppisusi":
        b.mark(Ellipse(tip[0], tip[1], 5.5, 5.5), "dark", ["tail"])
        # light underside of the brush
        for i in range(1, n):
            p = pts[i]
            side = dirv(ang - curl - 90)
            q = _add(p, side, tr0 + bush * 0.9)
            b.mark(Ellipse(q[0], q[1], 3.2, 3.2), "fur2", ["tail"])

    # --- trunk and neck
    breathe = pose.breathe
    axis = dirv(pitch)
    b.fill(Ellipse(hip[0], hip[1], hrx * pose.stretch, hry * pose.squash, pitch, axis), "fur",
           "body")
    # the waist: a slight dip in the back and a tuck under the belly
    w0 = bp(hx, hy - 0.5)
    w1 = bp(cx, cy - 1.0)
    b.fill(Capsule(w0[0], w0[1], w1[0], w1[1], sk["belly_r"] * pose.squash,
                   (sk["belly_r"] + 0.5) * pose.squash, axis=axis), "fur", "body")
    b.fill(Ellipse(chest[0], chest[1], crx * pose.stretch, (cry + breathe) * pose.squash, pitch,
                   axis), "fur", "body")
    nr0, nr1 = sk["neck_r"]
    nb = _add(neck0, dirv(pose.neck), -3.0)
    b.fill(Capsule(nb[0], nb[1], head_c[0], head_c[1], nr0, nr1, tube=True), "fur", "body")
    if pose.scruff:
        # the loose skin of the nape, pulled up by the hand that holds it
        mid = _add(nb, dirv(pose.neck), (neck_len + 3.0) * 0.3)
        back = _add(mid, dirv(pose.neck + 90), nr0 - 2.0)
        up = dirv(pose.neck + 55)
        b.fill(Polygon([_add(back, dirv(pose.neck), -5.0), _add(_add(back, up, 11.0),
                                                              dirv(pose.neck), -1.0),
                        _add(_add(back, up, 11.0), dirv(pose.neck), 2.0),
                        _add(back, dirv(pose.neck), 5.0)]), "fur", "body")

    # trunk markings
    if marks == "tavallinen":
        c = bp(cx + crx * 0.55, cy + cry * 0.45)
        b.mark(Ellipse(c[0], c[1], crx * 0.6, cry * 0.75, pitch + 20), "fur2", ["body"])
        t = _add(head_c, dirv(pose.neck - 90), nr1 * 0.9)
        t2 = _add(neck0, dirv(pose.neck - 90), nr0 * 0.9)
        b.mark(Capsule(t[0], t[1], t2[0], t2[1], 4.0, 6.0), "fur2", ["body"])
        bl = bp((cx + hx) / 2, cy + sk["belly_r"] + 2)
        b.mark(Ellipse(bl[0], bl[1], (cx - hx) * 0.5, 4.0, pitch), "fur2", ["body"])
    elif marks == "alppisusi":
        sp = bp((cx + hx) / 2 - 2, -cry * 0.95)
        b.mark(Ellipse(sp[0], sp[1], (cx - hx) * 0.75, 6.0, pitch), "dark", ["body"])
        c = bp(cx + crx * 0.5, cy + cry * 0.5)
        b.mark(Ellipse(c[0], c[1], crx * 0.6, cry * 0.7, pitch + 25), "fur2", ["body"])
        t = _add(head_c, dirv(pose.neck - 90), nr1 * 0.8)
        t2 = _add(neck0, dirv(pose.neck - 90), nr0 * 0.9)
        b.mark(Capsule(t[0], t[1], t2[0], t2[1], 5.0, 7.0), "fur2", ["body"])
        bl = bp((cx + hx) / 2, cy + sk["belly_r"] + 3)
        b.mark(Ellipse(bl[0], bl[1], (cx - hx) * 0.6, 4.5, pitch), "fur2", ["body"])
    else:
        c = bp(cx + crx * 0.5, cy + cry * 0.5)
        b.mark(Ellipse(c[0], c[1], crx * 0.6, cry * 0.7, pitch + 20), "fur2", ["body"])
        bl = bp((cx + hx) / 2, cy + sk["belly_r"] + 2)
        b.mark(Ellipse(bl[0], bl[1], (cx - hx) * 0.6, 4.5, pitch), "fur2", ["body"])

    # --- near legs over the trunk
    hind_leg(hipj, pose.hn, "hn", 0, "hn" if pose.thigh_line else "body")
    front_leg(shoulder, pose.fn, "fn", 0, "body")

    if pose.pee:
        base = bp(hx + 10, cy + sk["belly_r"] + 1)
        k = pose.pee
        for i in range(3 + k):
            q = _add(base, (-1.0 - i * 0.7, 3.0 + i * 4.0))
            b.fill(Ellipse(q[0], q[1], 1.0, 2.0 if (i + k) % 2 else 1.4), "pee", "pee", flat=1)


    # --- head
    sl, sr0, sr1 = sk["snout"]
    sl *= 1.0 - 0.55 * pose.yaw
    s0 = hp(srx * 0.35, -sry * 0.22)
    s1 = hp(srx * 0.35 + sl, -sry * 0.30)
    if pose.jaw > 0:
        # open mouth: a thinner upper snout, the dark inside, the lower jaw
        sr0, sr1 = sr0 * 0.85, sr1 * 0.8
        ja = ha - pose.jaw
        hinge = hp(srx * 0.25, -sry * 0.5)
        jlen = sl + srx * 0.05
        jtip = _add(hinge, dirv(ja), jlen)
        b.fill(Polygon([hinge, _add(s1, dirv(ha - 90), sr1 * 0.3), jtip]), "mouth", "head", flat=1)
        if pose.tongue:
            tb = _add(hinge, dirv(ja), jlen * 0.6)
            tt = _add(tb, dirv(ja - 30), pose.tongue)
            b.fill(Capsule(tb[0], tb[1], tt[0], tt[1], 2.4, 3.0), "pink", "tongue")
        b.fill(Capsule(hinge[0], hinge[1], jtip[0], jtip[1], sr1 * 0.75, sr1 * 0.5),
               "fur", "jaw")
        if pose.tongue:
            b.fill(Capsule(tt[0], tt[1], tt[0], tt[1], 3.0), "pink", "tongue")
    elif pose.tongue:
        tb = hp(srx * 0.35 + sl * 0.6, -sry * 0.3 - sr1 * 0.6)
        tt = _add(tb, dirv(ha - 78), pose.tongue)
        b.fill(Capsule(tb[0], tb[1], tt[0], tt[1], 2.0, 2.6), "pink", "tongue")

    b.fill(Ellipse(head_c[0], head_c[1], srx, sry, ha), "fur", "head")
    # cheek fluff for the alpine dog
    if marks == "alppisusi":
        ch = hp(-srx * 0.5, -sry * 0.55)
        b.fill(Ellipse(ch[0], ch[1], srx * 0.55, sry * 0.5, ha - 30), "fur", "head")
    b.fill(Capsule(s0[0], s0[1], s1[0], s1[1], sr0, sr1), "fur", "head")

    # face markings
    if marks == "tavallinen":
        m0 = hp(srx * 0.35, -sry * 0.4 - sr0 * 0.5)
        m1 = hp(srx * 0.35 + sl, -sry * 0.3 - sr1 * 0.5)
        b.mark(Capsule(m0[0], m0[1], m1[0], m1[1], sr0 * 0.95, sr1 * 0.95), "fur2", ["head", "jaw"])
        jm = hp(srx * 0.1, -sry * 0.8)
        b.mark(Ellipse(jm[0], jm[1], srx * 0.55, sry * 0.35, ha), "fur2", ["head"])
        b.mark(Ellipse(head_c[0], head_c[1], 60, 60), "fur2", ["jaw"])
    elif marks == "alppisusi":
        m0 = hp(srx * 0.3, -sry * 0.4 - sr0 * 0.6)
        m1 = hp(srx * 0.35 + sl, -sry * 0.3 - sr1 * 0.6)
        b.mark(Capsule(m0[0], m0[1], m1[0], m1[1], sr0, sr1), "fur2", ["head", "jaw"])
        ck = hp(-srx * 0.35, -sry * 0.55)
        b.mark(Ellipse(ck[0], ck[1], srx * 0.75, sry * 0.5, ha - 25), "fur2", ["head"])
        br = hp(srx * 0.45 - 2.5 * pose.yaw, sry * 0.5)
        b.mark(Ellipse(br[0], br[1], 2.2, 1.5, ha + 15), "fur2", ["head"])
        mk = hp(srx * 0.2, sry * 0.35)
        b.mark(Capsule(mk[0], mk[1], s1[0] + u[0] * 2.5, s1[1] + u[1] * 2.5, 1.5, 1.0), "dark",
               ["head"])
        b.mark(Ellipse(head_c[0], head_c[1], 60, 60), "fur2", ["jaw"])
    else:
        m0 = hp(srx * 0.45, -sry * 0.3)
        m1 = hp(srx * 0.35 + sl, -sry * 0.35)
        b.mark(Capsule(m0[0], m0[1], m1[0], m1[1], sr0 * 0.9, sr1 * 0.9), "fur2", ["head", "jaw"])
        ck = hp(srx * 0.2, -sry * 0.55)
        b.mark(Ellipse(ck[0], ck[1], srx * 0.65, sry * 0.45, ha), "fur2", ["head"])
        b.mark(Ellipse(head_c[0], head_c[1], 60, 60), "fur2", ["jaw"])

    # eyes
    ex, ey = sk["eye"]
    eye_at = hp(srx * (0.45 - 0.3 * pose.yaw), sry * 0.18)
    eyes = [(eye_at, 1.0)]
    if pose.yaw > 0.35:
        far = hp(srx * 0.45 + sl * 0.35 + 2.0, sry * 0.38)
        eyes.append((far, 0.85))
    if marks == "chibi":
        for (e, k) in eyes:
            blush = _add(_add(e, f, -1.0 if k < 1 else 2.5), u, -ey * 1.9)
            if k == 1.0:
                b.mark(Ellipse(blush[0], blush[1], 3.2, 1.8, ha), "pink", ["head"], level=0)
    for (e, k) in eyes:
        if pose.eyes == "closed":
            a = _add(e, f, -ex * 1.2)
            c = _add(e, f, ex * 1.2)
            b.fill(Capsule(a[0], a[1], c[0], c[1], 0.6), "ink", "head", flat=1)
            continue
        w = 1.25 if pose.eyes == "wide" else 1.0
        if sk["iris"]:
            b.fill(Ellipse(e[0], e[1], ex * 1.6 * k * w, ey * 1.25 * w, ha + 12), "ink", "head",
                   flat=1)
            b.fill(Ellipse(e[0] + 0.3, e[1], ex * 1.05 * k * w, ey * 0.75 * w, ha + 12), "iris",
                   "head", flat=1)
            b.fill(Ellipse(e[0] + 0.6, e[1], 0.9, 0.9), "ink", "head", flat=1)
        else:
            b.fill(Ellipse(e[0], e[1], ex * k * w, ey * w, ha), "ink", "head", flat=1)
            shine = _add(_add(e, f, -ex * 0.35), u, ey * 0.4)
            b.fill(Ellipse(shine[0], shine[1], max(0.75, ex * 0.4), max(0.75, ex * 0.4)),
                   "shine", "head", flat=0)

    # nose and mouth line
    nx, ny = sk["nose"]
    nose = hp(srx * 0.35 + sl + sr1 * 0.45, -sry * 0.30 + sr1 * 0.45)
    b.fill(Ellipse(nose[0], nose[1], nx, ny, ha + 10), "ink", "head", flat=1)
    if pose.jaw <= 0:
        m0 = hp(srx * 0.35 + sl + sr1 * 0.3, -sry * 0.3 - sr1 * 0.35)
        m1 = hp(srx * 0.35 + sl * 0.35, -sry * 0.3 - sr1 * 0.5)
        b.fill(Capsule(m0[0], m0[1], m1[0], m1[1], 0.55), "ink", "head", flat=1)

    if sk["ears"] == "drop":
        ear(True)

    if pose.bone:
        x, y, a = pose.bone
        d = dirv(a)
        p0 = (x - d[0] * 7, y - d[1] * 7)
        p1 = (x + d[0] * 7, y + d[1] * 7)
        b.fill(Capsule(p0[0], p0[1], p1[0], p1[1], 1.9), "bone", "bone")
        for p in (p0, p1):
            for s in (-1, 1):
                k = _add(p, dirv(a + 90), 1.8 * s)
                b.fill(Ellipse(k[0], k[1], 2.2, 2.2), "bone", "bone")
    return b
