#!/usr/bin/env python3
"""What the pictures show at a contact, counted from a lossless recording, for bench/contact_figures.sh.

    contact_figures.py analyse REC.mkv --out FIGS.txt --kind zorblix|generic --data DIR
                       [--field X0:Y0:X1:Y1] [--events FILE] [--from T0 --to T1]
                       [--frame-ms F] [--refresh-ms R] [--lag-ms L] [--shots DIR] [--ball MIN:MAX]
    contact_figures.py table FIGS.txt... [--head LINE]...
    contact_figures.py --self-test [--data DIR]

REC holds the window's frames as x11grab took them (timestamps: the grab's wall clock), read back
with -fps_mode passthrough; every captured frame that differs from the one before is a picture.
FILE holds what the scripted player did, one event a line: "<epoch s> <what> <args>" (jump, flick,
tap, pointer, phase).  FIGS gets one "figure<TAB>value" line each; `table` puts several side by side.

How things are found (kind zorblix): from the game's own generated pictures in DIR (ball*, paddle*,
bonus*, missile*, brick*, background*.bmp).  A sprite is drawn with its black pixels transparent,
so where it is drawn its other pixels are exactly its picture's.  A few of its pixels whose colours
appear in no background or brick serve as anchors: every screen pixel of an anchor's colour
proposes a place, and a place where at least half the sprite's coloured (visible) pixels are exact
is a sprite drawn there.  The field's bricks are read cell by cell: a cell is a brick of kind k
when 90 % of its pixels not under a found sprite equal brick k's picture, empty when 90 % equal
the background (the background in use is the one most of the field's lower rows equal), and partly
drawn otherwise.  The paddle's two ends (16 columns each) are looked for on their own: two left or
two right ends at different places in the paddle's rows are a paddle drawn twice.
Kind generic (LBreakout2, whose pictures are not ours): balls are round moving things against a
per-pixel median of the pictures (bench/motion_figures.py), and the paddle is the widest run of
such pixels in the rows that changed most when the pointer jumped.

The counts, each over the measured seconds:
  contact, nothing drawn: a ball turns (its vertical or horizontal way reverses from one picture to
      the next) in a picture where no paddle, no drawn brick and no wall lies within half the
      ball's width and 2 px of its box. A turn among the bricks' rows while no brick is drawn at
      all (the invisible-bricks bonus: balls go on meeting them) is not judged.
  brick gone, ball away: a brick cell drawn in one picture is empty in the next while every drawn
      ball's box is more than 4 px from the cell; a missile within 4 px, a bonus drawn meeting the
      paddle in the picture before (what it does shows at its catch), a missile's hit in the same
      picture (a kind-3 missile takes every brick of that kind) or five or more cells filled at
      once (a level laid) explain it instead.
  balls waiting at a bounce: a picture shown 1.75 refreshes or longer in which every ball that
      hardly moved (1.5 px) lies at a wall, a brick or the paddle: the rules end a ball's move at a
      bounce and do not carry the rest of the frame's way past it, so it waits there (shown apart
      from holds, which are the window's).
  held pictures in flight: a picture shown for 1.75 refreshes or longer (one refresh is R ms: the
      game's own 60 Hz pacing under Xvfb, which has no refresh of its own) while a ball is seen
      moving up or down in the step into it and out of it.
  paddle drawn twice: a picture with two paddle ends of one side at different places.
  sprite leftovers: a picture where pixels differ from the background and bricks as they should be
      drawn, outside every found sprite's box, in a group of at least 6 pixels of which at least 4
      have colours only sprites have.
  backward steps: a thing (ball, paddle, bonus, missile) steps against its way for one picture and
      the next step goes on the old way, all within one rule frame (F ms; longer than one frame,
      a rule could have done it).  Pointer moves that went back and forth explain a paddle's.
  paddle beyond its speed: a paddle step longer than its speed limit (1.5 px/ms at 1024 x 768)
      allows between the two pictures (the capture interval and 2 px allowed).
  resting ball off the drawn paddle: while a ball lies still on the paddle (bottom 1 px above its
      top, no vertical step), the largest distance of its centre from its usual place on the
      drawn paddle (the median offset: the middle, for Zorblix).
Figures: distinct pictures a second, ball step median/p90 (ball in flight), paddle first-pixel
latency (first picture with the paddle moved after each jump), the paddle's travel for each key
tap (before the tap to 0.6 s after it), and the flicks that landed within one rule frame of a
paddle contact (the rules' contact taken as the picture's bottom turn less L ms: two refreshes for
smooth motion, which shows a frame's way over the refreshes after its tick; none for classic).
"""
import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import motion_figures as mf  # noqa: E402  (shares the decoding, the round-thing finder and PNG writing)

PADDLE_SPEED = 1.5  # px/ms at 1024 x 768: the rules' 150 px per 100 ms frame, whatever the frame
CAP = 16            # columns of a paddle end looked for on their own


# ---- pictures -----------------------------------------------------------------------------------
def read_bmp(path):
    """An uncompressed BMP (8-bit with a palette, 24 or 32 bit) as an HxWx3 RGB array."""
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    dib, w, h = struct.unpack_from("<Iii", data, 14)
    bpp, comp = struct.unpack_from("<HI", data, 28)
    if comp not in (0, 3):
        raise ValueError(f"{path}: compressed BMP")
    top_down = h < 0
    h = abs(h)
    stride = (w * bpp + 31) // 32 * 4
    rows = np.frombuffer(data, np.uint8, stride * h, offset).reshape(h, stride)
    if bpp == 8:
        ncol, = struct.unpack_from("<I", data, 46)
        ncol = ncol or 256
        pal = np.frombuffer(data, np.uint8, 4 * ncol, 14 + dib).reshape(ncol, 4)[:, 2::-1]
        img = pal[rows[:, :w]]
    elif bpp in (24, 32):
        img = rows[:, :w * bpp // 8].reshape(h, w, bpp // 8)[:, :, 2::-1]
    else:
        raise ValueError(f"{path}: {bpp}-bit BMP")
    return np.ascontiguousarray(img if top_down else img[::-1])


def pack(rgb):
    """RGB array -> uint32 per pixel (R | G << 8 | B << 16)."""
    rgb = rgb.astype(np.uint32)
    return rgb[..., 0] | (rgb[..., 1] << 8) | (rgb[..., 2] << 16)


class Sprite:
    def __init__(self, family, name, rgb):
        self.family, self.name = family, name
        self.packed = pack(rgb)
        self.h, self.w = self.packed.shape
        self.mask = self.packed != 0
        self.n = int(self.mask.sum())
        self.anchors = []


class Catalogue:
    """The game's sprites, bricks and backgrounds, and the anchor look-up."""

    def __init__(self, data):
        g = os.path.join(data, "graphics", "1024x768")
        if not os.path.isdir(g):
            g = data
        load = lambda n: read_bmp(os.path.join(g, n + ".bmp"))  # noqa: E731
        self.backgrounds = [pack(load(f"background{k}")) for k in range(1, 7)]
        self.bricks = np.stack([pack(load(f"brick{k}")) for k in range(1, 10)])  # (9, ch, cw)
        self.ch, self.cw = self.bricks.shape[1:]
        self.H = self.backgrounds[0].shape[0]
        self.sprites = []
        for k in range(1, 7):
            self.sprites.append(Sprite("ball", f"ball{k}", load(f"ball{k}")))
        for k in range(1, 7):
            p = load(f"paddle{k}")
            self.sprites.append(Sprite("paddle", f"paddle{k}", p))
            self.sprites.append(Sprite("lcap", f"paddle{k}-left", p[:, :CAP]))
            self.sprites.append(Sprite("rcap", f"paddle{k}-right", p[:, -CAP:]))
        for k in range(1, 25):
            self.sprites.append(Sprite("bonus", f"bonus{k}", load(f"bonus{k}")))
        for k in range(1, 4):
            m = load(f"missile{k}")
            fw = m.shape[1] // 4
            for f in range(4):
                self.sprites.append(Sprite("missile", f"missile{k}.{f}", m[:, f * fw:(f + 1) * fw]))
        scene = np.unique(np.concatenate([b.ravel() for b in self.backgrounds] + [self.bricks.ravel()]))
        self.lut = np.zeros(1 << 24, np.uint16)
        self.lists = [[]]
        colour_list = {}
        only = []
        for si, s in enumerate(self.sprites):
            cols = s.packed[s.mask]
            only.append(cols[~np.isin(cols, scene)])
            ys, xs = np.nonzero(s.mask)
            vals, counts = np.unique(cols, return_counts=True)
            rare = set(vals[(counts <= 2) & ~np.isin(vals, scene)].tolist())
            picks = {}
            for y, x in zip(ys, xs):
                c = int(s.packed[y, x])
                if c in rare:
                    # one anchor per ninth of the sprite: an occluded sprite still shows some
                    picks.setdefault((3 * y // s.h, 3 * x // s.w), (y, x, c))
            s.anchors = list(picks.values())
            if not s.anchors:
                raise ValueError(f"{s.name}: no pixel of a colour that no background or brick has")
            for y, x, c in s.anchors:
                if c not in colour_list:
                    colour_list[c] = len(self.lists)
                    self.lists.append([])
                    self.lut[c] = colour_list[c]
                self.lists[colour_list[c]].append((si, y, x))
        # colours that only sprites have: a group of them left on the field is a sprite's leftover
        self.sprite_only = np.unique(np.concatenate(only))
        self.only_lut = np.zeros(1 << 24, bool)
        self.only_lut[self.sprite_only] = True

    def background_of(self, packed, hint=None):
        rows = packed[self.H - 100:self.H:3, :self.H:5]
        def score(k):
            return np.count_nonzero(rows == self.backgrounds[k][self.H - 100:self.H:3, :self.H:5])
        if hint is not None and score(hint) > 0.7 * rows.size:
            return hint
        return max(range(len(self.backgrounds)), key=score)

    def find(self, packed, families=None):
        """Every sprite drawn on the field: [(family, sprite index, x, y, w, h, fraction)]."""
        ph, pw = packed.shape
        ids = self.lut[packed]
        ys, xs = np.nonzero(ids)
        places = {}
        for y, x, i in zip(ys.tolist(), xs.tolist(), ids[ys, xs].tolist()):
            for si, ay, ax in self.lists[i]:
                key = (si, x - ax, y - ay)
                places[key] = places.get(key, 0) + 1
        found = []
        for (si, ox, oy), _ in places.items():
            s = self.sprites[si]
            if families and s.family not in families:
                continue
            x0, y0, x1, y1 = max(ox, 0), max(oy, 0), min(ox + s.w, pw), min(oy + s.h, ph)
            if x1 <= x0 or y1 <= y0:
                continue
            m = s.mask[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
            vis = int(m.sum())
            # a thing leaving the field at its bottom shows less of itself: a sliver will do, if
            # it matches all but a pixel or two
            clipped = oy + s.h > ph
            if vis == 0 or (vis < 0.3 * s.n and not (clipped and vis >= 8)):
                continue
            eq = int(np.count_nonzero((packed[y0:y1, x0:x1] == s.packed[y0 - oy:y1 - oy, x0 - ox:x1 - ox]) & m))
            frac = eq / vis
            if frac >= (0.9 if clipped and vis < 0.3 * s.n else 0.5):
                found.append((s.family, si, ox, oy, s.w, s.h, frac, eq))
        # of the places of one family that overlap, the best match stands (a paddle shifted by a
        # pixel still matches most of its even body)
        found.sort(key=lambda f: (-f[6], -f[7]))
        kept = []
        for f in found:
            clash = False
            for k in kept:
                if k[0] != f[0]:
                    continue
                ox = min(f[2] + f[4], k[2] + k[4]) - max(f[2], k[2])
                oy = min(f[3] + f[5], k[3] + k[5]) - max(f[3], k[3])
                if ox > 0 and oy > 0 and ox * oy > 0.3 * min(f[4] * f[5], k[4] * k[5]):
                    clash = True
                    break
            if not clash:
                kept.append(f)
        return [f[:7] for f in kept]


# ---- one picture ---------------------------------------------------------------------------------
class Picture:
    __slots__ = ("i", "t", "balls", "paddles", "bonuses", "missiles", "lcaps", "rcaps", "cells",
                 "leftovers", "others", "bg")


def rect_gap(a, b):
    """Distance between two boxes (x, y, w, h); 0 when they touch or overlap."""
    dx = max(b[0] - (a[0] + a[2]), a[0] - (b[0] + b[2]), 0)
    dy = max(b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]), 0)
    return math.hypot(dx, dy)


class ZorblixReader:
    """Reads the field of each picture: sprites, brick cells, leftovers."""

    def __init__(self, cat):
        self.cat = cat
        self.cells = None   # (20, 12) int: -1 empty, 0 partly drawn, k brick of kind k
        self.bg = None
        self.prev = None

    def read(self, packed):
        cat = self.cat
        H, ch, cw = cat.H, cat.ch, cat.cw
        rows, cols = 20, H // cw
        self.bg = cat.background_of(packed, self.bg)
        bg = cat.backgrounds[self.bg]
        p = Picture()
        p.bg = self.bg
        found = cat.find(packed)
        fam = {"ball": [], "paddle": [], "bonus": [], "missile": [], "lcap": [], "rcap": []}
        for f in found:
            fam[f[0]].append(f[2:])
        p.balls, p.paddles, p.bonuses, p.missiles = fam["ball"], fam["paddle"], fam["bonus"], fam["missile"]
        p.lcaps = sorted(x for x, y, w, h, fr in fam["lcap"] if fr >= 0.85)
        p.rcaps = sorted(x for x, y, w, h, fr in fam["rcap"] if fr >= 0.85)
        covered = np.zeros((H, H), bool)
        for f in found:
            if f[0] in ("lcap", "rcap"):
                continue  # a paddle's end alone is no paddle: left over, if nothing else is there
            x, y, w, h = f[2:6]
            covered[max(y, 0):max(y + h, 0), max(x, 0):max(x + w, 0)] = True
        if len(p.lcaps) >= 2 or len(p.rcaps) >= 2:
            # a paddle drawn twice is counted as that, not as a leftover too
            ends = [f for f in found if f[0] in ("lcap", "rcap") and f[6] >= 0.85]
            x0 = min(f[2] for f in ends)
            x1 = max(f[2] + f[4] for f in ends)
            y0 = min(f[3] for f in ends)
            covered[max(y0, 0):y0 + max(f[5] for f in ends), max(x0, 0):x1] = True
        # brick cells: only those whose pixels changed are read again
        top = packed[:rows * ch, :cols * cw]
        if self.cells is None or self.prev is None:
            todo = np.ones((rows, cols), bool)
            self.cells = np.full((rows, cols), -1, np.int16)
        else:
            todo = (top != self.prev[:rows * ch, :cols * cw]).reshape(rows, ch, cols, cw).any(axis=(1, 3))
            todo |= covered[:rows * ch, :cols * cw].reshape(rows, ch, cols, cw).any(axis=(1, 3))
        for r, c in zip(*np.nonzero(todo)):
            sl = (slice(r * ch, (r + 1) * ch), slice(c * cw, (c + 1) * cw))
            valid = ~covered[sl]
            n = int(valid.sum())
            if n < 0.25 * ch * cw:
                continue  # mostly under sprites: as it was
            cell = packed[sl]
            eq_bg = np.count_nonzero((cell == bg[sl]) & valid)
            eq = [np.count_nonzero((cell == cat.bricks[k]) & valid) for k in range(9)]
            k = int(np.argmax(eq))
            if eq[k] >= 0.9 * n:
                self.cells[r, c] = k + 1
            elif eq_bg >= 0.9 * n:
                self.cells[r, c] = -1
            else:
                self.cells[r, c] = 0
        p.cells = self.cells.copy()
        # what should be drawn there, and what is drawn outside every sprite
        expected = bg.copy()
        for r, c in zip(*np.nonzero(self.cells > 0)):
            expected[r * ch:(r + 1) * ch, c * cw:(c + 1) * cw] = cat.bricks[self.cells[r, c] - 1]
        diff = (packed[:, :H] != expected) & ~covered
        p.leftovers, p.others = [], []
        if diff.any():
            for y0, y1, x0, x1 in mf.boxes(diff, 4):
                part = diff[y0:y1, x0:x1]
                n = int(part.sum())
                if n < 6:
                    continue
                only = int(np.count_nonzero(cat.only_lut[packed[y0:y1, x0:x1][part]]))
                # the edge of a second ball (or bonus) drawn over most of a found one, a few
                # pixels off it (balls of a multi-ball start at one place): a thing, not a leftover
                if only >= 4 and self.overlapping(found, packed, x0, y0, x1, y1, part):
                    p.others.append((x0, y0, x1 - x0, y1 - y0, n, only, False))
                    continue
                partly = any(self.cells[r, c] == 0 for r in range(y0 // ch, min((y1 - 1) // ch, rows - 1) + 1)
                             for c in range(x0 // cw, min((x1 - 1) // cw, cols - 1) + 1)) if y0 < rows * ch else False
                (p.leftovers if only >= 4 else p.others).append((x0, y0, x1 - x0, y1 - y0, n, only, partly))
        self.prev = packed
        return p

    def overlapping(self, found, packed, x0, y0, x1, y1, part):
        """Whether the group lies within 4 px of a found ball, bonus or missile and has only colours
        of that sprite's picture."""
        cols = set(packed[y0:y1, x0:x1][part].tolist())
        for f in found:
            if f[0] not in ("ball", "bonus", "missile"):
                continue
            fx, fy, fw, fh = f[2:6]
            if x0 < fx - 4 or y0 < fy - 4 or x1 > fx + fw + 4 or y1 > fy + fh + 4:
                continue
            s = self.cat.sprites[f[1]]
            if cols <= set(s.packed[s.mask].tolist()):
                return True
        return False


class GenericReader:
    """Balls as round moving things, the paddle as the widest run in its rows (LBreakout2)."""

    def __init__(self, background, band, bmin, bmax, field):
        self.background, self.band, self.bmin, self.bmax = background, band, bmin, bmax
        self.x0, self.y0, self.x1, self.y1 = field
        self.prev = None

    def read(self, frame):
        p = Picture()
        p.bonuses, p.missiles, p.lcaps, p.rcaps, p.leftovers, p.others, p.cells, p.bg = [], [], [], [], [], [], None, 0
        prev = self.prev if self.prev is not None else frame
        p.balls = [(int(round(x - w / 2)), int(round(y - h / 2)), int(w), int(h), 1.0)
                   for x, y, w, h in mf.balls_in(frame, prev, self.background, self.bmin, self.bmax, brighter=True)
                   if self.x0 <= x < self.x1 and self.y0 <= y < self.y1]
        p.paddles = []
        if self.band is not None:
            b0, b1 = self.band
            far = (np.abs(frame[b0:b1].astype(np.int16) - self.background[b0:b1]).max(axis=2) > 40)
            colfrac = far.mean(axis=0) >= 0.3  # the band holds the paddle and its shadow
            colfrac[:self.x0] = False
            colfrac[self.x1:] = False
            best, start = None, None
            for x, on in enumerate(list(colfrac) + [False]):
                if on and start is None:
                    start = x
                elif not on and start is not None:
                    if best is None or x - start > best[1] - best[0]:
                        best = (start, x)
                    start = None
            if best and best[1] - best[0] >= 2 * self.bmax:
                p.paddles = [(best[0], b0, best[1] - best[0], b1 - b0, 1.0)]
        self.prev = frame
        return p


# ---- tracks --------------------------------------------------------------------------------------
def link(points_per_pic, reach):
    """Greedy nearest tracks: [(pic index, (x, y, w, h))...] per track."""
    tracks, open_ = [], []
    for k, pts in points_per_pic:
        cand = []
        for ti in open_:
            lk, lp = tracks[ti][-1]
            if lk != k - 1:
                continue
            for j, q in enumerate(pts):
                d = math.hypot(q[0] - lp[0], q[1] - lp[1])
                if d <= reach:
                    cand.append((d, ti, j))
        cand.sort()
        used_t, used_p, nxt = set(), set(), []
        for d, ti, j in cand:
            if ti in used_t or j in used_p:
                continue
            used_t.add(ti)
            used_p.add(j)
            tracks[ti].append((k, pts[j]))
            nxt.append(ti)
        for j, q in enumerate(pts):
            if j not in used_p:
                tracks.append([(k, q)])
                nxt.append(len(tracks) - 1)
        open_ = nxt
    return tracks


def backward_steps(track, times, frame_ms, min_step, axis=None):
    """Pictures k where the thing stepped against its way and the next step went on it."""
    out = []
    for a in range(len(track) - 3):
        (k0, p0), (k1, p1), (k2, p2), (k3, p3) = track[a:a + 4]
        if k3 - k0 != 3:
            continue
        s1 = (p1[0] - p0[0], p1[1] - p0[1])
        s2 = (p2[0] - p1[0], p2[1] - p1[1])
        s3 = (p3[0] - p2[0], p3[1] - p2[1])
        if axis == "x":
            s1, s2, s3 = (s1[0], 0), (s2[0], 0), (s3[0], 0)
        dot = lambda u, v: u[0] * v[0] + u[1] * v[1]  # noqa: E731
        if math.hypot(*s2) < min_step or math.hypot(*s1) < 1:
            continue
        if dot(s2, s1) < 0 and dot(s3, s1) > 0 and dot(s3, s2) < 0 and (times[k3] - times[k1]) * 1000 <= frame_ms:
            out.append(k2)
    return out


# ---- the analysis --------------------------------------------------------------------------------
def read_events(path):
    ev = []
    if path and os.path.exists(path):
        for line in open(path):
            parts = line.split()
            if len(parts) >= 2:
                ev.append((float(parts[0]), parts[1], parts[2:]))
    return ev


def analyse(a, out):
    rec_w, rec_h, pts = mf.probe(a.rec)
    fx0, fy0, fx1, fy1 = (int(v) for v in a.field.split(":")) if a.field else (0, 0, rec_w, rec_h)
    events = read_events(a.events)
    t0 = a.t0 if a.t0 is not None else (pts[0] + 1 if pts else 0)
    t1 = a.t1 if a.t1 is not None else (pts[-1] if pts else 0)
    R, F = a.refresh_ms, a.frame_ms
    figs = []

    def put(name, value):
        # the table shows what comes before the first " (" or "; ", the rest goes under it
        cut = min([i for i in (value.find(" ("), value.find("; ")) if i >= 0], default=len(value))
        figs.append((name, value[:cut], value[cut:].lstrip("; ")))

    inside = [t for t in pts if t0 <= t <= t1]
    if len(inside) < 10:
        put("recording", f"nothing recorded in the measured seconds ({len(pts)} frames in all)")
        write_figs(out, figs)
        return
    span = inside[-1] - inside[0]
    stamps = len(set(inside))
    gaps = np.diff(inside) * 1000
    put("captured frames a second", f"{len(inside) / span:.1f} ({stamps} distinct stamps of {len(inside)}; "
        f"interval median {np.median(gaps):.1f} ms, p99 {np.percentile(gaps, 99):.1f} ms)")

    # pass 1: the distinct pictures (and, for generic, a background sample)
    distinct, sample = [], []
    prev = None
    for i, t, f in mf.frames(a.rec, rec_w, rec_h, pts):
        if t > t1:
            break
        if prev is None or not np.array_equal(f, prev):
            if t >= t0:
                distinct.append(i)
                if a.kind == "generic" and len(distinct) % 6 == 1:
                    sample.append(f[fy0:fy1, fx0:fx1].copy())
        prev = f
    times = {i: pts[i] for i in distinct}
    put("distinct pictures a second", f"{len(distinct) / span:.1f} ({len(distinct)} in {span:.1f} s)")

    reader = None
    if a.kind == "zorblix":
        cat = Catalogue(a.data)
        reader = ZorblixReader(cat)
        bmin, bmax = 10, 24
    else:
        bmin, bmax = (int(v) for v in a.ball.split(":"))
        if len(sample) < 5:
            put("recording", "too few pictures for a background")
            write_figs(out, figs)
            return
        background = np.median(np.stack(sample), axis=0).astype(np.int16)
        del sample
        band = generic_band(a, events, pts, rec_w, rec_h, (fx0, fy0, fx1, fy1), bmax)
        reader = GenericReader(background, band, bmin, bmax, (0, 0, fx1 - fx0, fy1 - fy0))

    # pass 2: read each picture
    pics = []
    wanted = set(distinct)
    for i, t, f in mf.frames(a.rec, rec_w, rec_h, pts):
        if t > t1:
            break
        if i not in wanted:
            continue
        field = f[fy0:fy1, fx0:fx1]
        p = reader.read(pack(field) if a.kind == "zorblix" else field)
        p.i, p.t = i, t
        pics.append(p)
    n = len(pics)
    T = [p.t for p in pics]
    H = fy1 - fy0

    # the paddle: the best paddle of each picture (none when drawn twice: counted as such)
    doubled = [k for k, p in enumerate(pics) if len(p.lcaps) >= 2 or len(p.rcaps) >= 2 or len(p.paddles) >= 2]
    paddle_at = {}
    for k, p in enumerate(pics):
        if p.paddles and k not in set(doubled):
            paddle_at[k] = max(p.paddles, key=lambda q: q[4])[:4]

    ball_tracks = link([(k, [b[:4] for b in p.balls]) for k, p in enumerate(pics)], max(130, 6 * bmax))
    bonus_tracks = link([(k, [b[:4] for b in p.bonuses]) for k, p in enumerate(pics)], 60)
    missile_tracks = link([(k, [b[:4] for b in p.missiles]) for k, p in enumerate(pics)], 120)
    paddle_track = []
    for k in range(n):
        if k in paddle_at:
            paddle_track.append((k, paddle_at[k]))

    # pointer back-and-forth (a paddle's step back may be the hand's)
    pointer = [(t, float(args[0])) for t, what, args in events if what in ("pointer", "jump", "flick") and args]
    def hand_went_back(ta, tb):
        xs = [x for t, x in pointer if ta - 0.2 <= t <= tb]
        d = [b - a_ for a_, b in zip(xs, xs[1:]) if b != a_]
        return any(u * v < 0 for u, v in zip(d, d[1:]))

    # steps in flight, turns, backward steps
    steps, flight_pairs, flight_time = [], 0, 0.0
    in_flight = set()          # (k) pictures with a ball stepping vertically into them
    back = []                  # (k, what)
    turns = []                 # (k, ball box, step in, step out)
    rest = []                  # (k, offset)
    min_step = 1.0 if a.kind == "zorblix" else 2.5
    for tr in ball_tracks:
        for (ka, pa), (kb, pb) in zip(tr, tr[1:]):
            dy = pb[1] - pa[1]
            d = math.hypot(pb[0] - pa[0], dy)
            if abs(dy) >= 0.5 and d > 0:
                steps.append(d)
                in_flight.add(kb)
                flight_pairs += 1
                flight_time += T[kb] - T[ka]
        for k in backward_steps(tr, T, F, min_step):
            back.append((k, "ball"))
        # (generic: found centres wander by a pixel while LBreakout2's ball steps 2 px a picture,
        # so its turns are read over three pictures each way, and one a stride)
        st = 1 if a.kind == "zorblix" else 3
        last_turn = -10
        for (ka, pa), (kb, pb), (kc, pc) in zip(tr, tr[st:], tr[2 * st:]):
            if kc - ka != 2 * st or kb - last_turn < st:
                continue
            s1 = (pb[0] - pa[0], pb[1] - pa[1])
            s2 = (pc[0] - pb[0], pc[1] - pb[1])
            if abs(s1[1]) < 0.5 and abs(s2[1]) < 0.5:
                continue  # resting on the paddle
            # a found centre may wander by a pixel (generic): a turn is a reversal of more than that
            e = 0.0 if a.kind == "zorblix" else 1.5
            if (s1[1] > e and s2[1] < -e) or (s1[1] < -e and s2[1] > e) or (s1[0] > e and s2[0] < -e) \
                    or (s1[0] < -e and s2[0] > e):
                turns.append((kb, pb, s1, s2))
                last_turn = kb
    for tr in bonus_tracks + missile_tracks:
        for k in backward_steps(tr, T, F, min_step):
            back.append((k, "bonus" if tr in bonus_tracks else "missile"))
    for k in backward_steps(paddle_track, T, F, 2.0, axis="x"):
        if not hand_went_back(T[k - 2] if k >= 2 else T[k], T[min(k + 1, n - 1)]):
            back.append((k, "paddle"))
    back_pics = {k for k, _ in back}
    # a turn that is one end of a backward step is counted as the step
    turns = [t for t in turns if t[0] not in back_pics and t[0] - 1 not in back_pics and t[0] + 1 not in back_pics]

    def support(k, b):
        m = b[2] / 2 + 2
        x, y, w, h = b
        if x <= m or y <= m or x + w >= (fx1 - fx0) - m:
            return "wall"
        grown = (x - m, y - m, w + 2 * m, h + 2 * m)
        for q in pics[k].paddles:
            if rect_gap(grown, q[:4]) == 0:
                return "paddle"
        cells = pics[k].cells
        if a.kind == "zorblix" and cells is not None and not (cells > 0).any() and y < cells.shape[0] * reader.cat.ch:
            # no brick drawn while the ball turns among the bricks' rows: the invisible-bricks
            # bonus hides them, and balls go on meeting them; nothing in the picture says where
            return "not judged"
        if cells is not None and k > 0:
            # a brick broken at this contact is drawn in the picture before and gone in this one
            cells = np.maximum(cells, pics[k - 1].cells)
            ch, cw = reader.cat.ch, reader.cat.cw
            for r in range(max(0, int((y - m) // ch)), min(cells.shape[0], int((y + h + m) // ch) + 1)):
                for c in range(max(0, int((x - m) // cw)), min(cells.shape[1], int((x + w + m) // cw) + 1)):
                    if cells[r, c] >= 0 and rect_gap(grown, (c * cw, r * ch, cw, ch)) == 0:
                        return "brick"
        elif a.kind == "generic":
            # bricks are not read: only contacts at the paddle's height are judged
            if not pics[k].paddles or y + h < pics[k].paddles[0][1] - 3 * h:
                return "not judged"
        return None

    bare = []
    judged = 0
    for k, b, s1, s2 in turns:
        s = support(k, b)
        if s == "not judged":
            continue
        judged += 1
        if s is None:
            bare.append((k, b))

    # held pictures while a ball flies; a picture held with every ball at a wall, a brick or the
    # paddle is a ball waiting where the rules ended its move at a bounce (they do not carry the
    # rest of the frame's way past it): that is the rules' stop, counted apart
    ball_at = {}
    for tr in ball_tracks:
        for kk, bb in tr:
            ball_at.setdefault(kk, []).append(bb)
    holds, stops = [], []
    for k in range(1, n - 1):
        d = (T[k + 1] - T[k]) * 1000
        if d >= 1.75 * R and k in in_flight and (k + 1) in in_flight:
            balls_k = ball_at.get(k, [])
            if balls_k and all(support(k, b) in ("wall", "paddle", "brick") for b in balls_k):
                stops.append((k, d))
            else:
                holds.append((k, d))
    durations = np.diff(T) * 1000 / R if n > 1 else np.array([])

    # paddle beyond its speed
    fast = []
    cap = reader.cat.H / 768 if a.kind == "zorblix" else None
    if cap:
        for (ka, pa), (kb, pb) in zip(paddle_track, paddle_track[1:]):
            if kb == ka + 1:
                # a refresh's slack: a late tick of the game's timer brings the next frame sooner
                dt = (T[kb] - T[ka]) * 1000 + 2 * 1000 / 120
                if abs(pb[0] - pa[0]) > PADDLE_SPEED * cap * dt + 2:
                    fast.append((kb, pb[0] - pa[0]))

    # resting ball: bottom one pixel above the paddle's top, no vertical step
    for tr in ball_tracks:
        for j, (k, b) in enumerate(tr):
            if k not in paddle_at:
                continue
            pd = paddle_at[k]
            still = j > 0 and tr[j - 1][0] == k - 1 and abs(tr[j - 1][1][1] - b[1]) < 0.5
            if abs(b[1] + b[3] + 1 - pd[1]) <= (0 if a.kind == "zorblix" else 3) and still:
                rest.append((k, (b[0] + b[2] / 2) - (pd[0] + pd[2] / 2)))

    # bricks gone with no ball there
    gone = []
    explained = {"missile": 0, "catch": 0, "level": 0, "sweep": 0}
    if a.kind == "zorblix":
        ch, cw = reader.cat.ch, reader.cat.cw
        for k in range(1, n):
            before, now = pics[k - 1].cells, pics[k].cells
            # a cell read as a brick (not one partly hidden under sprites) that is empty now
            vanished = list(zip(*np.nonzero((before > 0) & (now == -1))))
            if not vanished or not pics[k].paddles or not pics[k - 1].paddles:
                continue  # between games (the game's end clears the field) nothing is judged
            filled = int(np.count_nonzero((before == -1) & (now > 0)))
            far, near_missile = [], False
            for r, c in vanished:
                cell = (c * cw, r * ch, cw, ch)
                if any(rect_gap(b[:4], cell) <= 4 for b in pics[k].balls):
                    continue
                if any(rect_gap(m[:4], cell) <= 4 for m in pics[k].missiles + pics[k - 1].missiles):
                    near_missile = True
                    explained["missile"] += 1
                    continue
                far.append((r, c))
            for r, c in far:
                caught = any(rect_gap(bn[:4], pd[:4]) <= 4 for bn in pics[k - 1].bonuses for pd in pics[k - 1].paddles)
                if filled >= 5:
                    explained["level"] += 1
                elif caught:
                    explained["catch"] += 1
                elif near_missile:
                    explained["sweep"] += 1
                else:
                    gone.append((k, r, c, min((rect_gap(b[:4], (c * cw, r * ch, cw, ch)) for b in pics[k].balls),
                                              default=float("inf"))))

    # between games (the game's end, the title, the intro video) nothing is judged
    leftover_pics = [k for k, p in enumerate(pics) if p.leftovers and p.paddles]
    other_pics = [k for k, p in enumerate(pics) if p.others and p.paddles]

    # ---- figures ----
    put("pictures with a ball found", f"{sum(1 for p in pics if p.balls)} of {n}")
    put("contacts, nothing drawn", f"{len(bare)} (of {judged} turns judged)")
    if a.kind == "zorblix":
        put("bricks gone, ball away", f"{len(gone)} (explained: {explained['missile']} by a missile, "
            f"{explained['sweep']} swept with its hit, {explained['catch']} at a catch, {explained['level']} a level laid)")
        put("sprite leftovers", f"{len(leftover_pics)} pictures (other unexplained pixels in {len(other_pics)})")
        put("paddle drawn twice", f"{len(doubled)} pictures")
        put("paddle beyond its speed", f"{len(fast)} steps")
    if len(durations):
        hist = {}
        for d in durations:
            hist[min(int(round(d)), 4)] = hist.get(min(int(round(d)), 4), 0) + 1
        put("balls waiting at a bounce", f"{len(stops)} (a picture of 1.75 refreshes or more with the ball at a wall, "
            "brick or paddle, hardly moved: the rules end its move there)")
        put("held pictures in flight", f"{len(holds)} (refresh {R:.1f} ms; pictures lasting 0/1/2/3/4+ refreshes: "
            + "/".join(str(hist.get(j, 0)) for j in range(5)) + ")")
    bk = {}
    for _, w in back:
        bk[w] = bk.get(w, 0) + 1
    put("backward steps", f"{len(back)}" + (" (" + ", ".join(f"{v} {w}" for w, v in sorted(bk.items())) + ")" if bk else ""))
    if rest:
        offs = [o for _, o in rest]
        med = float(np.median(offs)) if a.kind != "zorblix" else 0.0
        worst = max(abs(o - med) for o in offs)
        put("resting ball off the drawn paddle", f"{worst:.0f} px max ({sum(1 for o in offs if abs(o - med) > 2)} "
            f"of {len(offs)} pictures > 2 px)")
    else:
        put("resting ball off the drawn paddle", "no resting ball seen")
    if len(steps) >= 10:
        put("ball step px", f"median {mf.pct(steps, 50):.1f}, p90 {mf.pct(steps, 90):.1f}, max {max(steps):.1f} "
            f"({len(steps)} steps)")
        put("distinct pictures a second, ball in flight", f"{flight_pairs / flight_time:.1f}")
    else:
        put("ball step px", f"too few steps ({len(steps)})")

    # jumps: latency; the resting ball trails them
    jumps = [t for t, what, _ in events if what == "jump" and t0 <= t <= t1]
    if jumps:
        lat = []
        for j in jumps:
            base = None
            for k in range(n):
                if T[k] <= j:
                    if k in paddle_at:
                        base = paddle_at[k][0]
                    continue
                if T[k] > j + 0.5:
                    break
                if k in paddle_at and base is not None and abs(paddle_at[k][0] - base) >= 1:
                    lat.append((T[k] - j) * 1000)
                    break
        if lat:
            put("paddle latency ms", f"median {mf.pct(lat, 50):.1f}, min {min(lat):.1f}, max {max(lat):.1f} "
                f"({len(lat)} of {len(jumps)} jumps)")
        else:
            put("paddle latency ms", f"no paddle move seen after {len(jumps)} jumps")

    taps = [(t, float(args[0])) for t, what, args in events if what == "tap" and args and t0 <= t <= t1]
    if taps:
        by = {}
        for t, ms in taps:
            before = [paddle_at[k][0] for k in range(n) if T[k] <= t and k in paddle_at][-1:]
            after = [paddle_at[k][0] for k in range(n) if T[k] <= t + ms / 1000 + 0.6 and k in paddle_at][-1:]
            if before and after:
                by.setdefault(int(ms), []).append(after[0] - before[0])
        put("key taps: travel px", ", ".join(f"{ms} ms {np.median(v):.0f}" for ms, v in sorted(by.items()))
            + " (median of " + "/".join(str(len(v)) for _, v in sorted(by.items())) + ")" if by else "no paddle seen")
        if by and 50 in by:
            base = np.median(by[50]) / 50
            worst = max(abs(np.median(v) / ms / base - 1) for ms, v in by.items()) if base else float("inf")
            put("key taps: farthest from proportional", f"{100 * worst:.0f} %")

    flicks = [(t, float(args[0])) for t, what, args in events if what == "flick" and t0 <= t <= t1]
    if flicks:
        # the rules' contact: the picture's turn, less the refreshes the picture lags (LAG ms)
        bottoms = sorted(T[k] - a.lag_ms / 1000 for k, b, s1, s2 in turns if s1[1] > 0 > s2[1])
        landed, lost, delays = 0, 0, []
        for t, _ in flicks:
            near = [b for b in bottoms if abs(b - t) <= 0.2]
            if near:
                c = min(near, key=lambda b: abs(b - t))
                delays.append((t - c) * 1000)
                landed += abs(t - c) * 1000 <= F
            else:
                lost += 1
        put("flicks", f"{landed} of {len(flicks)} within one frame of a paddle contact; {lost} with no "
            f"contact within 0.2 s (a flick before the rules' contact takes the paddle there too: the ball "
            f"is lost)" + (f"; flick after the contact median {np.median(delays):.0f} ms" if delays else ""))
    cat_n = sum(1 for t, what, _ in events if what == "catch-try" and t0 <= t <= t1)
    if cat_n:
        ends = sum(1 for tr in bonus_tracks if tr[-1][0] < n - 1 and tr[-1][0] in paddle_at
                   and rect_gap(tr[-1][1], paddle_at[tr[-1][0]]) <= 20)
        put("bonuses caught", f"{ends} seen reaching the paddle")
    write_figs(out, figs)

    if a.shots:
        os.makedirs(a.shots, exist_ok=True)
        with open(os.path.join(a.shots, "events.txt"), "w") as f:
            def desc(k):
                p = pics[k]
                return (f"frame {p.i} t {p.t - pts[0]:.3f} balls {[tuple(int(v) for v in b[:2]) for b in p.balls]} "
                        f"paddles {[tuple(int(v) for v in b[:2]) for b in p.paddles]} caps {p.lcaps}/{p.rcaps} "
                        f"bonuses {[tuple(int(v) for v in b[:2]) for b in p.bonuses]} "
                        f"missiles {[tuple(int(v) for v in b[:2]) for b in p.missiles]}")
            for k, b in bare:
                f.write(f"contact {desc(k)}\n")
            for k, r, c, d in gone:
                f.write(f"brick r{r} c{c} nearest ball {d:.0f} px; {desc(k)}\n")
            for k, d in holds:
                f.write(f"hold {d:.0f} ms; {desc(k)}\n")
            for k in doubled:
                f.write(f"double {desc(k)}\n")
            for k in leftover_pics:
                f.write(f"leftover {pics[k].leftovers}; {desc(k)}\n")
            for k in other_pics:
                f.write(f"other {pics[k].others}; {desc(k)}\n")
            for k, w in back:
                f.write(f"backward {w} {desc(k - 1)} | {desc(k)} | {desc(min(k + 1, n - 1))}\n")
            for k, dx in fast:
                f.write(f"fast {dx:+.0f} px in {1000 * (T[k] - T[k - 1]):.1f} ms; {desc(k)}\n")
            for k, o in sorted(rest, key=lambda r: -abs(r[1]))[:10]:
                f.write(f"rest offset {o:+.0f}; {desc(k)}\n")
            for t, what, args in events:
                f.write(f"event {t - pts[0]:.3f} {what} {' '.join(args)}\n")
        with open(os.path.join(a.shots, "pictures.txt"), "w") as f:
            for k in range(n):
                f.write(f"{k} {desc(k)}\n")
        save_shots(a, pics, rec_w, rec_h, pts, (fx0, fy0, fx1, fy1), {
            "contact": [k for k, _ in bare], "brick": [g[0] for g in gone], "hold": [k for k, _ in holds],
            "double": doubled, "leftover": leftover_pics, "other": other_pics,
            "backward": [k for k, _ in back], "fast": [k for k, _ in fast],
            "rest": [max(rest, key=lambda r: abs(r[1]))[0]] if rest else [],
            "turn": [k for k, _, _, _ in random.Random(1).sample(turns, min(4, len(turns)))],
            "random": random.Random(2).sample(range(n), min(4, n)),
        })


def generic_band(a, events, pts, w, h, field, bmax):
    """Rows that change by a paddle's worth when the pointer jumps (as motion_figures.py)."""
    jumps = [t for t, what, _ in events if what == "jump"]
    if not jumps:
        return None
    fx0, fy0, fx1, fy1 = field
    before, after = {}, {}
    for i, t, f in mf.frames(a.rec, w, h, pts):
        for j in jumps:
            if t <= j:
                before[j] = f
            elif t >= j + 0.4 and j not in after:
                after[j] = f
    counts = np.zeros(fy1 - fy0, int)
    usable = 0
    for j in jumps:
        if j in before and j in after:
            usable += 1
            changed = (before[j][fy0:fy1, fx0:fx1] != after[j][fy0:fy1, fx0:fx1]).any(axis=2)
            counts += changed.sum(axis=1) >= 2 * bmax
    hh = fy1 - fy0
    rows = np.nonzero(counts[hh // 2:] >= max(1, usable // 2))[0] + hh // 2
    if not len(rows):
        return None
    runs, start = [], rows[0]
    for r0, r1 in zip(rows, list(rows[1:]) + [None]):
        if r1 != r0 + 1:
            runs.append((start, r0 + 1))
            start = r1
    return max(runs, key=lambda r: r[1] - r[0])


def save_shots(a, pics, w, h, pts, field, kinds):
    """The pictures around each counted event (the one before, the event's, the one after), the
    things found boxed: balls red, paddles green, bonuses and missiles yellow, leftovers magenta,
    other unexplained pixels cyan, bricks partly drawn blue."""
    fx0, fy0, fx1, fy1 = field
    os.makedirs(a.shots, exist_ok=True)
    slug = a.label
    want = {}
    for kind, ks in kinds.items():
        for k in sorted(set(ks))[:8]:
            for d in (-1, 0, 1):
                if 0 <= k + d < len(pics):
                    want.setdefault(pics[k + d].i, []).append((kind, k, d, k + d))
    if not want:
        return
    for i, t, f in mf.frames(a.rec, w, h, pts):
        if i not in want:
            continue
        for kind, k, d, kk in want[i]:
            p = pics[kk]
            img = f[fy0:fy1, fx0:fx1].copy()
            def box(b, col):
                x, y, bw, bh = (int(v) for v in b[:4])
                x0, y0, x1, y1 = max(x - 1, 0), max(y - 1, 0), min(x + bw + 1, img.shape[1]), min(y + bh + 1, img.shape[0])
                if x1 <= x0 or y1 <= y0:
                    return
                img[y0, x0:x1] = col
                img[y1 - 1, x0:x1] = col
                img[y0:y1, x0] = col
                img[y0:y1, x1 - 1] = col
            for b in p.balls:
                box(b, (255, 0, 0))
            for b in p.paddles:
                box(b, (0, 255, 0))
            for b in p.bonuses + p.missiles:
                box(b, (255, 255, 0))
            for b in p.leftovers:
                box(b, (255, 0, 255))
            for b in p.others:
                box(b, (0, 255, 255))
            if p.cells is not None:
                for r, c in zip(*np.nonzero(p.cells == 0)):
                    box((c * 64, r * 32, 64, 32), (0, 0, 255))
            tag = {-1: "before", 0: "at", 1: "after"}[d]
            mf.write_png(os.path.join(a.shots, f"{slug}-{kind}-{pics[k].i:05d}-{tag}-t{(p.t - pts[0]):.3f}.png"), img)


def write_figs(out, figs):
    with open(out, "w") as f:
        for name, short, detail in figs:
            f.write(f"{name}\t{short}\t{detail}\n")
    for name, short, detail in figs:
        print(f"{name}: {short} {detail}")


# ---- the table ----------------------------------------------------------------------------------
def table(a):
    cols, names = [], []
    for path in a.figs:
        label = os.path.basename(path).rsplit(".", 1)[0]
        d = {}
        if os.path.exists(path):
            for line in open(path):
                parts = line.rstrip("\n").split("\t")
                if len(parts) >= 2:
                    d[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
                    if parts[0] not in names:
                        names.append(parts[0])
        cols.append((label, d))
    for h in a.head or []:
        print(h)
    print()
    rows = [["figure"] + [label for label, _ in cols]] + [[k] + [d.get(k, ("n/a", ""))[0] for _, d in cols]
                                                          for k in names]
    widths = [max(len(r[0]) for r in rows)] + [max(14, min(24, max(len(r[j + 1]) for r in rows)))
                                               for j in range(len(cols))]
    for n_, r in enumerate(rows):
        wrapped = [wrap(c, w) for c, w in zip(r, widths)]
        for line in range(max(len(x) for x in wrapped)):
            print(" | ".join((x[line] if line < len(x) else "").ljust(w) for x, w in zip(wrapped, widths)).rstrip())
        if n_ == 0:
            print("-+-".join("-" * w for w in widths))
    print()
    for label, d in cols:
        lines = [f"  {k}: {v[0]} {v[1]}".rstrip() for k, v in d.items() if v[1]]
        if lines:
            print(f"{label}:")
            print("\n".join(lines))


def wrap(text, width):
    out, line = [], ""
    for word in text.split(" "):
        if line and len(line) + 1 + len(word) > width:
            out.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    out.append(line)
    return out


# ---- self-test -----------------------------------------------------------------------------------
def self_test(data):
    """Draws a recording with the game's own pictures, one fault planted at a known picture for each
    detector, runs it through the analysis and checks that each fires exactly there."""
    cat = Catalogue(data)
    H = cat.H
    sp = {s.name: s for s in cat.sprites}
    bg = cat.backgrounds[0]

    def draw(canvas, s, x, y):
        reg = canvas[y:y + s.h, x:x + s.w]
        reg[s.mask] = s.packed[s.mask]

    def scene(ball, paddle_x, bricks, extra=()):
        c = bg.copy()
        for (r, col), k in bricks.items():
            c[r * 32:(r + 1) * 32, col * 64:(col + 1) * 64] = cat.bricks[k - 1]
        pad = sp["paddle1"]
        for px in ([paddle_x] if not isinstance(paddle_x, list) else paddle_x):
            draw(c, pad, px, 688)
        if ball:
            draw(c, sp["ball1"], int(ball[0]), int(ball[1]))
        for fn in extra:
            fn(c)
        return c

    bricks = {(10, 5): 3, (10, 6): 4}
    pictures = []   # (packed, refreshes shown)
    planted = {}
    # a ball falls onto the paddle and rises: an honest bounce at picture 10
    x, y, px = 200.0, 500.0, 152
    for k in range(10):
        pictures.append([scene((x, y), px, bricks), 1]); x += 3; y += 16.2 - 0.01
    y = 672  # touching the paddle's top
    pictures.append([scene((x, y), px, bricks), 1])
    for k in range(5):
        x += 3; y -= 16
        pictures.append([scene((x, y), px, bricks), 1])
    # a hold of three refreshes in flight
    planted["hold"] = len(pictures) - 1
    pictures[-1][1] = 3
    for k in range(4):
        x += 3; y -= 16
        pictures.append([scene((x, y), px, bricks), 1])
    # a backward step: one picture back along the way, then on
    pictures.append([scene((x - 3, y + 16), px, bricks), 1])
    planted["backward"] = len(pictures) - 1
    for k in range(4):
        x += 3; y -= 16
        pictures.append([scene((x, y), px, bricks), 1])
    # a turn in empty space: the ball turns down at y 300 with nothing near
    for k in range(3):
        x += 3; y -= 16
        pictures.append([scene((x, y), px, bricks), 1])
    planted["contact"] = len(pictures) - 1
    for k in range(4):
        x += 3; y += 16
        pictures.append([scene((x, y), px, bricks), 1])
    # a brick vanishes with the ball 100 px below it
    del bricks[(10, 6)]
    pictures.append([scene((x, y), px, bricks), 1])
    planted["brick"] = len(pictures) - 1
    for k in range(3):
        x += 3; y += 16
        pictures.append([scene((x, y), px, bricks), 1])
    # the paddle drawn twice for one picture
    pictures.append([scene((x, y), [px, px + 40], bricks), 1])
    planted["double"] = len(pictures) - 1
    x += 3; y += 16
    pictures.append([scene((x, y), px, bricks), 1])
    # a piece of paddle left behind (its left end, 12 columns)
    def piece(c):
        pad = sp["paddle1"]
        reg = c[688:708, 500:512]
        m = pad.mask[:, :12]
        reg[m] = pad.packed[:, :12][m]
    x += 3; y += 16
    pictures.append([scene((x, y), px, bricks, (piece,)), 1])
    planted["leftover"] = len(pictures) - 1
    for k in range(3):
        x += 3; y += 16
        pictures.append([scene((x, y), px, bricks), 1])

    work = tempfile.mkdtemp(prefix="contact-selftest.")
    rec = os.path.join(work, "self.mkv")
    w = h = H
    t = 1_000_000.0
    frames_raw, times = [], []
    for packed, shown in pictures:
        rgb = np.stack([packed & 255, (packed >> 8) & 255, (packed >> 16) & 255], axis=2).astype(np.uint8)
        for _ in range(2 * shown):  # 120 fps capture of a 60 Hz display
            frames_raw.append(rgb)
            times.append(t)
            t += 1 / 120
    # timestamps of the grab are wall-clock seconds: ffmpeg is told them as a constant 120 fps
    enc = subprocess.Popen(["ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{w}x{h}", "-r", "120",
                            "-i", "pipe:0", "-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast", "-output_ts_offset",
                            str(times[0]), "-f", "matroska", "-y", rec], stdin=subprocess.PIPE)
    for f in frames_raw:
        enc.stdin.write(f.tobytes())
    enc.stdin.close()
    if enc.wait() != 0:
        print("self-test: ffmpeg failed")
        return 1
    out = os.path.join(work, "figs.txt")
    shots = os.path.join(work, "shots")
    args = argparse.Namespace(rec=rec, out=out, kind="zorblix", data=data, field=f"0:0:{H}:{H}", events=None,
                              t0=None, t1=None, frame_ms=50.0, refresh_ms=1000 / 60, lag_ms=0.0, shots=shots, ball="10:24",
                              label="self")
    args.t0 = times[0] - 1
    analyse(args, out)
    got = {}
    for fn in (f for f in os.listdir(shots) if f.endswith(".png")):
        kind, idx, tag = fn.split("-")[1], int(fn.split("-")[2]), fn.split("-")[3]
        if tag == "at":
            got.setdefault(kind, set()).add(idx)
    # picture k of the drawn list starts at captured frame 2 * (sum of shown refreshes before it)
    start = np.cumsum([0] + [2 * s for _, s in pictures])
    bad = 0
    for kind, k in planted.items():
        want = {int(start[k])}
        have = got.get(kind, set())
        ok = have == want
        bad += not ok
        print(f"self-test {kind:9s} planted at captured frame {sorted(want)} found at {sorted(have)}  "
              f"{'ok' if ok else 'WRONG'}")
    for kind in ("fast", "other"):
        if got.get(kind):
            bad += 1
            print(f"self-test {kind:9s} fired at {sorted(got[kind])} where nothing was planted  WRONG")
    print(f"self-test: {'all detectors fire exactly where planted' if not bad else f'{bad} wrong'} (work in {work})")
    return 1 if bad else 0


def main():
    if "--self-test" in sys.argv:
        ap = argparse.ArgumentParser()
        ap.add_argument("--self-test", action="store_true")
        ap.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build",
                                                       "release", "data"))
        return self_test(ap.parse_args().data)
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    an = sub.add_parser("analyse")
    an.add_argument("rec")
    an.add_argument("--out", required=True)
    an.add_argument("--label", default="rec")
    an.add_argument("--kind", choices=("zorblix", "generic"), default="zorblix")
    an.add_argument("--data", default="")
    an.add_argument("--field", default="")
    an.add_argument("--events")
    an.add_argument("--from", dest="t0", type=float)
    an.add_argument("--to", dest="t1", type=float)
    an.add_argument("--frame-ms", type=float, default=50.0)
    an.add_argument("--refresh-ms", type=float, default=1000 / 60)
    an.add_argument("--lag-ms", type=float, default=0.0)
    an.add_argument("--ball", default="6:16")
    an.add_argument("--shots")
    tb = sub.add_parser("table")
    tb.add_argument("figs", nargs="+")
    tb.add_argument("--head", action="append")
    a = ap.parse_args()
    if a.cmd == "analyse":
        analyse(a, a.out)
    else:
        table(a)
    return 0


if __name__ == "__main__":
    sys.exit(main())
