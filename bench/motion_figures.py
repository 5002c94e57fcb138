#!/usr/bin/env python3
"""Figures of one lossless screen recording, for bench/motion_figures.sh.

    motion_figures.py REC.nut LABEL --from T0 --to T1 --ball MIN:MAX
                      [--columns X0:X1] [--jumps FILE] [--shots DIR]

REC.nut holds raw frames whose timestamps are the grab's wall-clock times (x11grab with
-copyts -enc_time_base -1), so they share a clock with the times in FILE (one jump a line: the
epoch seconds just after xdotool returned).  Prints one line a figure, each starting with LABEL.

Distinct pictures: a captured frame that differs in any byte from the one captured before it.

The ball: a per-pixel median of the distinct pictures stands for the unmoving background (the
ball is at any one place in few of them).  In each distinct picture, pixels that are both far
from that background and changed since the distinct picture before are grouped; a group whose
box is MIN..MAX pixels on each side, near square and mostly filled is a ball at its new place.
Its position is the centre of the background-different pixels around it.  Each such ball is
paired with the nearest one of the distinct picture before (within 5 ball sizes); the distance
is its step; one that moved only sideways is taken to rest on the paddle and left out.  Balls
touching the paddle, a brick being removed or another moving thing merge
into a bigger group and are skipped for that picture; the count of steps used is printed.

Paddle latency: the paddle's rows are those low in the picture that change by at least a
paddle's worth of pixels between just before a jump and 0.4 s after it.  For each jump, the
first frame captured after it whose paddle rows differ from the frame before over a span of
columns wider than two balls (a ball alone cannot make that, the smallest paddle can) is the
paddle's first changed picture; its grab
time minus the jump time is the latency, an upper bound within one capture interval.
"""
import argparse
import os
import struct
import subprocess
import sys
import zlib

import numpy as np


def probe(rec):
    out = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
         "stream=width,height:packet=pts_time", "-of", "csv=p=0", rec],
        check=True, capture_output=True, text=True).stdout.split()
    w = h = None
    pts = []
    for line in out:
        parts = line.split(",")
        if len(parts) == 2:
            w, h = int(parts[0]), int(parts[1])
        elif parts[0]:
            pts.append(float(parts[0]))
    return w, h, pts


def frames(rec, w, h, pts):
    """Yields (index, pts, HxWx3 array) for every frame."""
    size = w * h * 3
    proc = subprocess.Popen(["ffmpeg", "-v", "error", "-i", rec, "-enc_time_base", "-1", "-f", "rawvideo",
                             "-pix_fmt", "rgb24", "-fps_mode", "passthrough", "pipe:1"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        i = 0
        while True:
            buf = proc.stdout.read(size)
            if len(buf) < size:
                break
            if i < len(pts):
                yield i, pts[i], np.frombuffer(buf, np.uint8).reshape(h, w, 3)
            i += 1
    finally:
        proc.stdout.close()
        proc.wait()


def write_png(path, img):
    h, w, _ = img.shape
    raw = b"".join(b"\0" + img[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def labels(mask, tile):
    """Labels (1..n, at pixel resolution) of the 8-connected groups of tile x tile cells holding
    any set pixel of mask, and n."""
    h, w = mask.shape
    th, tw = -(-h // tile), -(-w // tile)
    padded = np.zeros((th * tile, tw * tile), bool)
    padded[:h, :w] = mask
    tiles = padded.reshape(th, tile, tw, tile).any(axis=(1, 3))
    lab = np.zeros((th, tw), np.int32)
    n = 0
    for ty, tx in zip(*np.nonzero(tiles)):
        if lab[ty, tx]:
            continue
        n += 1
        lab[ty, tx] = n
        stack = [(ty, tx)]
        while stack:
            cy, cx = stack.pop()
            for ny in (cy - 1, cy, cy + 1):
                for nx in (cx - 1, cx, cx + 1):
                    if 0 <= ny < th and 0 <= nx < tw and tiles[ny, nx] and not lab[ny, nx]:
                        lab[ny, nx] = n
                        stack.append((ny, nx))
    return np.repeat(np.repeat(lab, tile, axis=0), tile, axis=1)[:h, :w], n


def boxes(mask, tile):
    lab, n = labels(mask, tile)
    out = []
    for k in range(1, n + 1):
        ys, xs = np.nonzero(lab == k)
        out.append((ys.min(), ys.max() + 1, xs.min(), xs.max() + 1))
    return out


def round_thing(ys, xs, bmin, bmax):
    """Whether the pixels (ys, xs) make a disc of bmin..bmax pixels across: about as wide as
    tall, about pi/4 of their box filled, three of the box's corners empty (one may hold a
    drop shadow; a paddle's end or a piece of brick has two square corners or more)."""
    y0, x0 = ys.min(), xs.min()
    bh, bw = ys.max() - y0 + 1, xs.max() - x0 + 1
    if not (bmin <= bh <= bmax and bmin <= bw <= bmax) or max(bh, bw) > 1.3 * min(bh, bw):
        return False
    fill = len(ys) / (bh * bw)
    if not 0.45 <= fill <= 0.92:
        return False
    box = np.zeros((bh, bw), bool)
    box[ys - y0, xs - x0] = True
    c = max(2, min(bh, bw) // 6)
    return sum(box[sy, sx].mean() < 0.5 for sy in (slice(0, c), slice(bh - c, bh))
               for sx in (slice(0, c), slice(bw - c, bw))) >= 3


def balls_in(frame, prev, background, bmin, bmax, threshold=40, brighter=False):
    """(x, y, w, h) of each round thing of ball size that moved since prev; with brighter, only
    pixels brighter than the background count (a drop shadow beside the ball is not part of it)."""
    diff = frame.astype(np.int16) - background
    far = (diff if brighter else np.abs(diff)).max(axis=2) > threshold
    moved = far & (frame != prev).any(axis=2)
    found = []
    h, w = far.shape
    for y0, y1, x0, x1 in boxes(moved, 8):
        y0, y1, x0, x1 = max(0, y0 - bmax), min(h, y1 + bmax), max(0, x0 - bmax), min(w, x1 + bmax)
        lab, n = labels(far[y0:y1, x0:x1], 1)
        sub_moved = moved[y0:y1, x0:x1]
        for k in range(1, n + 1):
            part = lab == k
            if not (part & sub_moved).any():
                continue
            ys, xs = np.nonzero(part)
            if ys.min() == 0 or xs.min() == 0 or ys.max() == y1 - y0 - 1 or xs.max() == x1 - x0 - 1:
                if not (y0 == 0 or x0 == 0 or y1 == h or x1 == w):
                    continue  # cut by the window: something bigger than a ball
            if round_thing(ys, xs, bmin, bmax):
                c = (x0 + xs.mean(), y0 + ys.mean(), xs.max() - xs.min() + 1, ys.max() - ys.min() + 1)
                if all(abs(c[0] - f[0]) > 1 or abs(c[1] - f[1]) > 1 for f in found):
                    found.append(c)
    return found


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(round(p / 100 * (len(v) - 1))))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("rec")
    ap.add_argument("label")
    ap.add_argument("--from", dest="t0", type=float, required=True)
    ap.add_argument("--to", dest="t1", type=float, required=True)
    ap.add_argument("--ball", required=True)
    ap.add_argument("--jumps")
    ap.add_argument("--columns", default="")
    ap.add_argument("--shots")
    a = ap.parse_args()
    bmin, bmax = (int(v) for v in a.ball.split(":"))
    min_span = 2 * bmax + 4
    lab = a.label

    w, h, pts = probe(a.rec)
    c0, c1 = (int(v) for v in a.columns.split(":")) if a.columns else (0, w)
    jumps = []
    if a.jumps and os.path.exists(a.jumps):
        jumps = [float(x) for x in open(a.jumps).read().split()]

    # Pass 1: which frames are distinct, a sample of them for the background, and the frames
    # around each jump for finding the paddle's rows.
    prev = None
    distinct = []           # indices of distinct frames inside [t0, t1]
    captured = 0
    sample = []
    before = {}             # jump -> last frame grabbed before it
    after = {}              # jump -> first frame grabbed 0.4 s after it
    for i, t, f in frames(a.rec, w, h, pts):
        if prev is not None and a.t0 <= t <= a.t1:
            captured += 1
            if not np.array_equal(f, prev):
                distinct.append(i)
                if len(distinct) % 6 == 1:
                    sample.append(f.copy())
        for j in jumps:
            if t <= j:
                before[j] = f
            elif t >= j + 0.4 and j not in after:
                after[j] = f
        prev = f
    inside = [t for t in pts if a.t0 <= t <= a.t1]
    span = inside[-1] - inside[0] if len(inside) > 1 else 0
    if span <= 0:
        print(f"{lab}  could not measure: no frames recorded in the measured seconds")
        return
    print(f"{lab}  captured frames a second   {captured / span:7.1f}   (the ceiling of the next figure)")
    print(f"{lab}  distinct pictures a second {len(distinct) / span:7.1f}   ({len(distinct)} in {span:.2f} s)")

    background = None
    if len(sample) >= 5:
        background = np.median(np.stack(sample), axis=0).astype(np.int16)
    del sample

    band = None
    if jumps:
        counts = np.zeros(h, int)
        usable = 0
        for j in jumps:
            if j in before and j in after:
                usable += 1
                changed = (before[j] != after[j]).any(axis=2)
                changed[:, :c0] = False
                changed[:, c1:] = False
                counts += (changed.sum(axis=1) >= bmax * 2)
        rows = np.nonzero(counts[h // 2:] >= max(1, usable // 2))[0] + h // 2
        if len(rows):
            # the longest run of such rows
            runs, start = [], rows[0]
            for r0, r1 in zip(rows, list(rows[1:]) + [None]):
                if r1 != r0 + 1:
                    runs.append((start, r0 + 1))
                    start = r1
            band = max(runs, key=lambda r: r[1] - r[0])
    before.clear()
    after.clear()

    # Pass 2: the balls in each distinct picture and the paddle rows' changes of every frame.
    steps = []
    found_in = 0
    shots_left = 6 if a.shots else 0
    wanted = set(distinct)
    last_balls = []
    last_t = None
    flight_pairs, flight_time = 0, 0.0
    slug = "".join(ch if ch.isalnum() else "-" for ch in lab.lower()).strip("-")
    band_change = {}        # frame index -> span of changed columns in the paddle rows
    prev = None
    for i, t, f in frames(a.rec, w, h, pts):
        if band and prev is not None and jumps:
            seg = (f[band[0]:band[1]] != prev[band[0]:band[1]]).any(axis=(0, 2))
            seg[:c0] = False
            seg[c1:] = False
            cols = np.nonzero(seg)[0]
            band_change[i] = int(cols[-1] - cols[0] + 1) if len(cols) else 0
        if background is not None and i in wanted:
            balls = balls_in(f, prev, background, bmin, bmax)
            if balls:
                found_in += 1
            paired = False
            for bx, by, bw, bh in balls:
                near = sorted((((bx - px) ** 2 + (by - py) ** 2) ** 0.5, abs(by - py)) for px, py, _, _ in last_balls)
                # One moving only sideways rests on the paddle (or is no ball): not in flight.
                if near and near[0][0] <= 5 * bmax and near[0][1] >= 0.5:
                    steps.append(near[0][0])
                    paired = True
            if paired and last_t is not None:
                flight_pairs += 1
                flight_time += t - last_t
            if shots_left and balls and last_balls and len(steps) > 20 and len(steps) % 15 == 0:
                shots_left -= 1
                img = f.copy()
                for bx, by, bw, bh in balls:
                    for px, py, col in ((bx, by, (255, 0, 0)),) + tuple((p[0], p[1], (0, 255, 0)) for p in last_balls):
                        x, y, r = int(px), int(py), bmax // 2 + 4
                        img[max(0, y - r):y + r, max(0, x - r):min(w, x - r + 2)] = col
                        img[max(0, y - r):y + r, max(0, x + r - 2):min(w, x + r)] = col
                        img[max(0, y - r):max(0, y - r + 2), max(0, x - r):x + r] = col
                        img[max(0, y + r - 2):min(h, y + r), max(0, x - r):x + r] = col
                write_png(os.path.join(a.shots, f"{slug}-ball-{i:05d}.png"), img)
            last_balls = balls
            last_t = t
            if a.shots and distinct and i in distinct[len(distinct) // 2:len(distinct) // 2 + 3]:
                write_png(os.path.join(a.shots, f"{slug}-middle-{i:05d}.png"), f)
        prev = f

    if background is None:
        print(f"{lab}  ball step                  could not measure: too few distinct pictures")
    elif len(steps) < 10:
        print(f"{lab}  ball step                  could not measure: a ball found moving in only "
              f"{len(steps)} pairs of distinct pictures")
    else:
        print(f"{lab}  ball step px               median {pct(steps, 50):5.1f}   p90 {pct(steps, 90):5.1f}   "
              f"max {max(steps):5.1f}   ({len(steps)} steps; a ball in {found_in} of {len(distinct)} pictures)")
        # Over the picture pairs with a ball seen moving only: seconds of a resting ball or of
        # no ball do not count.
        print(f"{lab}  distinct pictures a second, ball in flight {flight_pairs / flight_time:5.1f}   "
              f"({flight_pairs} pairs over {flight_time:.2f} s)")

    if jumps:
        if band is None:
            print(f"{lab}  paddle latency             could not measure: no paddle rows found from the jumps")
            return
        lat = []
        missed = 0
        for j in jumps:
            hit = None
            for i, t in enumerate(pts):
                if t <= j:
                    continue
                if t > j + 0.5:
                    break
                if band_change.get(i, 0) >= min_span:
                    hit = t
                    break
            if hit is None:
                missed += 1
            else:
                lat.append((hit - j) * 1000)
            if a.shots and hit is not None and j == jumps[0]:
                k = pts.index(hit)
                for n, _, f in frames(a.rec, w, h, pts):
                    if k - 1 <= n <= k:
                        img = f.copy()
                        img[band[0]:band[1], :4] = (255, 0, 0)
                        write_png(os.path.join(a.shots, f"{slug}-jump1-{'before' if n < k else 'first'}.png"), img)
                    if n >= k:
                        break
        if not lat:
            print(f"{lab}  paddle latency             could not measure: no paddle change within 0.5 s of any jump")
        else:
            print(f"{lab}  paddle latency ms          median {pct(lat, 50):5.1f}   min {min(lat):5.1f}   max {max(lat):5.1f}   "
                  f"({len(lat)} of {len(jumps)} jumps{'' if not missed else f', {missed} with no change seen'}; "
                  f"paddle rows {band[0]}-{band[1] - 1})")


if __name__ == "__main__":
    sys.exit(main())
