#!/usr/bin/env python3
"""The scripted player of bench/contact_figures.sh: it watches the lower part of the field live and
plays as a player would, trying to break contact.

    contact_player.py rest|play --kind zorblix|lbreakout2 --origin WX,WY --size W,H --events FILE
                      [--data DIR] [--seconds S] [--frame-ms F] [--motion smooth|classic|peer] [--flicks N]

It watches a strip above the paddle through a second, small x11grab at 120 fps piped into it
(the recording of the whole window runs beside it) and moves the pointer, presses the button and
taps keys with XTest (libXtst through ctypes), so that each event's time is the moment it was
sent.  Every event goes to FILE as "<epoch s> <what> <args>":
  jump X        the pointer jumped to window x X (a resting ball, before a launch)
  tap MS        Right held MS ms (xdotool keydown, sleep, keyup)
  flick X DX    the pointer flicked DX px to X just after the rules' paddle contact, before the
                picture shows it (see play(): a flick before the rules' contact loses the ball)
  pointer X     the pointer moved to X (steering under the ball, reversals, catches)
  phase NAME    what the player turned to (reversals, catch, launch, gameover, ...)

rest: the pointer from x 150 to 850 and back, ten jumps ~0.7-1.1 s apart, then key taps of
      50/100/150/250 ms, three rounds, the pointer parked at 150 before each.
play: launches, keeps the paddle under the falling ball (a fresh offset each descent, so that the
      ball goes everywhere and breaks bricks), goes under a falling bonus when no ball is falling,
      fires a launcher paddle's missiles, reverses at full speed (pointer 100 <-> 920 every 0.18 s)
      while the ball is high, flicks 300-500 px before a contact every few seconds, relaunches a
      lost ball and starts a new game after the last one.
"""
import argparse
import ctypes
import os
import random
import subprocess
import sys
import threading
import time

import numpy as np

sys.dont_write_bytecode = True  # no __pycache__ left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contact_figures as cf  # noqa: E402
import motion_figures as mf  # noqa: E402


class X:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xt = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xt.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_ulong]
        self.xt.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xt.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.x11.XOpenDisplay(None)
        if not self.d:
            raise SystemExit("contact_player: cannot open the display")

    def move(self, x, y):
        self.xt.XTestFakeMotionEvent(self.d, -1, int(x), int(y), 0)
        self.x11.XFlush(self.d)

    def click(self):
        self.xt.XTestFakeButtonEvent(self.d, 1, 1, 0)
        self.x11.XFlush(self.d)
        time.sleep(0.1)  # LBreakout2 looks at the button once a frame: a shorter press may be missed
        self.xt.XTestFakeButtonEvent(self.d, 1, 0, 0)
        self.x11.XFlush(self.d)


class Strip:
    """The latest frame of a small x11grab of the rows above the paddle, read on its own thread."""

    def __init__(self, display, x, y, w, h):
        self.w, self.h = w, h
        self.proc = subprocess.Popen(
            ["ffmpeg", "-nostdin", "-v", "error", "-f", "x11grab", "-draw_mouse", "0", "-framerate", "120",
             "-video_size", f"{w}x{h}", "-i", f"{display}+{x},{y}", "-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.frame, self.t, self.n = None, 0.0, 0
        self.lock = threading.Lock()
        threading.Thread(target=self._run, daemon=True).start()

    def _run(self):
        size = self.w * self.h * 3
        while True:
            buf = self.proc.stdout.read(size)
            if len(buf) < size:
                return
            f = np.frombuffer(buf, np.uint8).reshape(self.h, self.w, 3)
            with self.lock:
                self.frame, self.t, self.n = f, time.time(), self.n + 1

    def latest(self, after=0):
        while True:
            with self.lock:
                if self.frame is not None and self.n > after:
                    return self.frame, self.t, self.n
            time.sleep(0.001)

    def close(self):
        self.proc.kill()
        self.proc.wait()


class Player:
    def __init__(self, a):
        self.a = a
        self.wx, self.wy = (int(v) for v in a.origin.split(","))
        self.ww, self.wh = (int(v) for v in a.size.split(","))
        self.x = X()
        self.log = open(a.events, "a", buffering=1)
        self.rng = random.Random(a.seed)
        self.px = None
        if a.kind == "zorblix":
            self.cat = cf.Catalogue(a.data)
            self.H = self.wh                       # the square field at the window's left
            self.fx0, self.fx1 = 0, self.H
            self.paddle_y = self.H - 4 * 20 * self.H // 768
            self.y0 = max(0, self.paddle_y - 390 * self.H // 768)
            self.y1 = min(self.H, self.paddle_y + 60 * self.H // 768)
            self.py = self.paddle_y + 10
        else:
            self.cat = None
            self.H = self.wh
            self.fx0, self.fx1 = 39, 599               # inside its walls (640 x 480)
            self.paddle_y = 420
            self.y0, self.y1 = 200, 460
            self.py = 430
        self.strip = Strip(os.environ.get("DISPLAY", ":0"), self.wx, self.wy + self.y0, self.ww, self.y1 - self.y0)
        self.last_n = 0
        self.background = None
        self.prev_frame = None
        self.paths = []

    def event(self, what, *args):
        self.log.write(f"{time.time():.6f} {what} {' '.join(str(v) for v in args)}\n")

    def point(self, x, log=True):
        x = int(max(0, min(self.ww - 1, x)))
        self.x.move(self.wx + x, self.wy + self.py)
        self.px = x
        if log:
            self.event("pointer", x)

    # -- what the strip shows -------------------------------------------------------------------
    def look(self):
        """(time, balls [(x, y, w, h)], paddle (x, y, w, kind) or None, bonuses) in window px."""
        f, t, self.last_n = self.strip.latest(self.last_n)
        oy = self.y0
        if self.cat is not None:
            found = self.cat.find(cf.pack(f[:, :self.H]), ("ball", "paddle", "bonus"))
            balls = [(x, y + oy, w, h) for fam, si, x, y, w, h, fr in found if fam == "ball"]
            pads = [(x, y + oy, w, self.cat.sprites[si].name) for fam, si, x, y, w, h, fr in found if fam == "paddle"]
            bonuses = [(x, y + oy, w, h) for fam, si, x, y, w, h, fr in found if fam == "bonus"]
            paddle = max(pads, key=lambda p: p[2]) if pads else None
        else:
            prev = self.prev_frame if self.prev_frame is not None else f
            self.prev_frame = f
            balls, paddle, bonuses = [], None, []
            if self.background is not None:
                balls = [(int(x - w / 2), int(y - h / 2) + oy, int(w), int(h))
                         for x, y, w, h in mf.balls_in(f, prev, self.background, 5, 16, brighter=True)
                         if self.fx0 <= x < self.fx1]
                b0, b1 = self.paddle_y - oy, self.paddle_y - oy + 14
                far = (np.abs(f[b0:b1].astype(np.int16) - self.background[b0:b1]).max(axis=2) > 40).mean(axis=0) >= 0.5
                xs = np.nonzero(far[self.fx0:self.fx1])[0] + self.fx0
                if len(xs) >= 20:
                    paddle = (int(xs.min()), self.paddle_y, int(xs.max() - xs.min() + 1), "paddle")
        return t, balls, paddle, bonuses

    def learn_background(self):
        """LBreakout2: the rows with the paddle (and its resting ball) at three places far apart; the
        median of the three is the bare background."""
        shots = []
        for x in (60, self.ww // 2, self.ww - 60):
            self.point(x, log=False)
            time.sleep(0.6)
            f, _, self.last_n = self.strip.latest(self.last_n)
            shots.append(f.astype(np.int16))
        self.background = np.median(np.stack(shots), axis=0).astype(np.int16)

    # -- the parts ----------------------------------------------------------------------------
    def rest(self):
        self.event("phase", "jumps")
        self.point(150, log=False)
        time.sleep(0.8)
        for k in range(10):
            time.sleep(0.7 + 0.4 * self.rng.random())  # not a whole number of frames apart
            x = 850 * self.ww // 1024 if k % 2 == 0 else 150 * self.ww // 1024
            self.x.move(self.wx + x, self.wy + self.py)
            self.px = x
            self.event("jump", x)
        time.sleep(1.0)
        self.event("phase", "taps")
        for r in range(3):
            for ms in (50, 100, 150, 250):
                if self.cat is None:
                    # the peer's paddle follows the pointer's moves, not its place: against the
                    # left wall each time
                    self.point(self.ww - 1, log=False)
                    time.sleep(0.05)
                    self.point(0)
                else:
                    self.point(170 * self.ww // 1024, log=False)
                    time.sleep(0.05)
                    self.point(150 * self.ww // 1024)
                time.sleep(0.9)
                self.event("tap", ms)
                subprocess.run(["xdotool", "keydown", "Right", "sleep", f"{ms / 1000:.3f}", "keyup", "Right"], check=False)
                time.sleep(0.9)
        self.point(self.ww // 2)

    def landing(self, ball, vel, paddle):
        """Where and when (s from now) the ball's box will be drawn on the paddle's top."""
        x, y, w, h = ball
        vx, vy = vel
        top = (paddle[1] if paddle else self.paddle_y) - h
        if vy <= 0:
            return None
        dt = (top - y) / vy
        if dt < -0.05:
            return None
        lx = x + vx * dt
        lo, hi = self.fx0, self.fx1 - w - 1
        span = hi - lo
        if span > 0:
            u = (lx - lo) % (2 * span)
            lx = lo + (u if u <= span else 2 * span - u)
        return lx, dt

    def pointer_for(self, paddle_left, paddle):
        """The pointer x that asks for a paddle whose left edge is paddle_left."""
        if self.cat is not None:
            return paddle_left * self.ww / self.H
        # closed loop for a peer whose paddle follows the pointer its own way
        if paddle is None or self.px is None:
            return self.px if self.px is not None else paddle_left
        return self.px + (paddle_left - paddle[0])

    def play(self):
        a = self.a
        F = a.frame_ms / 1000
        R = 1 / 60
        if self.cat is None:
            self.learn_background()
        end = time.time() + a.seconds
        self.event("phase", "launch")
        self.x.click()
        last_flick = time.time() + 2.0
        flicks = 0
        last_rev = time.time() + 3.0
        last_seen = time.time()
        last_fire = 0.0
        rest_since = None
        offset, offset_for = 0, None
        target = None
        hold_until = 0.0
        last_moving = time.time()
        launches = 0
        while time.time() < end:
            t, balls, paddle, bonuses = self.look()
            now = time.time()
            if paddle is not None or balls:
                last_seen = now
            if paddle is None and not balls and now - last_seen > 3.0:
                self.new_game()
                last_seen = time.time()
                continue
            # each ball's path over the last quarter second: a robust line through it (the median
            # of the pairwise slopes), so that a picture caught between two updates or a classic
            # frame's jump does not throw the speed
            seen = []
            for b in balls:
                near = min(self.paths, key=lambda q: abs(q[-1][1] - b[0]) + abs(q[-1][2] - b[1]), default=None)
                if near and abs(near[-1][1] - b[0]) + abs(near[-1][2] - b[1]) < 90:
                    near.append((t, b[0], b[1]))
                    seen.append((b, near))
                else:
                    seen.append((b, [(t, b[0], b[1])]))
            self.paths = [[q for q in path if q[0] > t - 0.25] for _, path in seen]
            moving = []
            for b, path in seen:
                path = [q for q in path if q[0] > t - 0.25]
                if len(path) < 4 or path[-1][0] - path[0][0] < 0.08:
                    continue
                vx = float(np.median([(q2[1] - q1[1]) / (q2[0] - q1[0]) for i, q1 in enumerate(path)
                                      for q2 in path[i + 1:] if q2[0] - q1[0] > 0.03] or [0]))
                vy = float(np.median([(q2[2] - q1[2]) / (q2[0] - q1[0]) for i, q1 in enumerate(path)
                                      for q2 in path[i + 1:] if q2[0] - q1[0] > 0.03] or [0]))
                x0 = float(np.median([q[1] - vx * (q[0] - t) for q in path]))
                y0 = float(np.median([q[2] - vy * (q[0] - t) for q in path]))
                # the last time the drawn ball moved: a classic frame's tick
                moved = [q2[0] for q1, q2 in zip(path, path[1:]) if (q1[1], q1[2]) != (q2[1], q2[2])]
                moving.append(((x0, y0, b[2], b[3]), (vx, vy), moved[-1] if moved else None, b))
            if self.cat is None:
                # the peer's resting ball does not move, so it is not seen: press to launch
                if moving:
                    last_moving = now
                    launches = 0
                elif now - last_moving > 1.0:
                    self.event("phase", "launch")
                    self.x.click()
                    launches += 1
                    last_moving = now
                    if launches % 5 == 0:
                        self.new_game()  # clicks launch nothing: its question after the last life
            if now < hold_until:
                continue
            pw = paddle[2] if paddle else 112
            falling = [m for m in moving if m[1][1] > 30]
            resting = [b for b in balls if paddle and abs(b[1] + b[3] + 1 - paddle[1]) <= 1]
            if resting and not falling:
                rest_since = rest_since or now
                if now - rest_since > 0.6:
                    self.event("phase", "launch")
                    self.x.click()
                    rest_since = None
                    hold_until = now + 0.3
                continue
            rest_since = None
            if falling:
                b, v, tick, raw = max(falling, key=lambda m: m[0][1])
                land = self.landing(b, v, paddle)
                if land is None:
                    continue
                lx, dt = land
                dt -= now - t  # from the strip's frame to now
                if offset_for is None or now - offset_for > 0.8:
                    offset = self.rng.randint(-pw // 3, pw // 3)
                    offset_for = now
                want = lx + b[2] / 2 - pw / 2 + offset
                # The mouse writes the paddle's place at once and the rules' bounce reads it, so
                # a flick before the rules' contact takes the paddle away there too (the ball is
                # lost). The flick that tests the picture lands after the rules' contact and before
                # the picture shows it: classic motion shows the contact at its tick, so the flick
                # follows the picture of the ball on the paddle; smooth motion shows a frame's way
                # over the refreshes after its tick and a contact frame's shorter way more slowly,
                # so the picture's contact comes 0..1 frame after the straight line's and the
                # rules' about two refreshes before the picture's: 8 ms after the line's lands
                # between the two about two times in three.
                if a.motion == "classic":
                    until = 0.0 if raw[1] + raw[3] >= paddle[1] else 1.0
                elif a.motion == "smooth":
                    until = dt + 0.008
                else:
                    until = dt
                if (flicks < a.flicks and now - last_flick > 2.5 and paddle is not None and -0.012 <= until <= 0.004
                        and paddle[0] - raw[2] < raw[0] < paddle[0] + pw):
                    dx = self.rng.randint(300, 500) * (1 if self.px < self.ww / 2 else -1)
                    self.point(self.px + dx, log=False)
                    self.event("flick", self.px, dx, f"y={b[1]:.0f}", f"vy={v[1]:.0f}", f"shown-in={dt * 1000:.0f}ms")
                    flicks += 1
                    last_flick = now
                    hold_until = now + 0.3
                    continue
                x = self.pointer_for(want, paddle)
                if target is None or abs(x - target) >= 6:
                    target = x
                    self.point(x)
                continue
            offset_for = None
            # nothing falling near: a bonus to catch, missiles to fire, or reversals at full speed
            if paddle is not None and paddle[3] in ("paddle4", "paddle5", "paddle6") and now - last_fire > 0.6:
                self.x.click()
                last_fire = now
                self.event("phase", "fire")
            if bonuses:
                bn = max(bonuses, key=lambda q: q[1])
                x = self.pointer_for(bn[0] + bn[2] / 2 - pw / 2, paddle)
                if target is None or abs(x - target) >= 4:
                    self.event("catch-try")
                    target = x
                    self.point(x)
                continue
            if now - last_rev > 4.0 and not balls:
                self.event("phase", "reversals")
                for k in range(4):
                    self.point(100 * self.ww // 1024 if k % 2 == 0 else 920 * self.ww // 1024)
                    time.sleep(0.18)
                    _, bs, _, _ = self.look()
                    if any(q[1] > self.paddle_y - 250 for q in bs):
                        break
                last_rev = time.time()
                target = None
        self.event("phase", "end")

    def new_game(self):
        """After the last ball: back on the title, START again (a click skips the intro)."""
        self.event("phase", "gameover")
        if self.cat is None:
            # LBreakout2 offers a continue for the score: take it, and launch again
            subprocess.run(["xdotool", "key", "y"], check=False)
            time.sleep(1.0)
            self.x.click()
            return
        time.sleep(2.0)
        for _ in range(3):
            self.x.move(self.wx + 201 * self.ww // 1024, self.wy + 670 * self.wh // 768)
            time.sleep(0.3)
            self.x.move(self.wx + 200 * self.ww // 1024, self.wy + 670 * self.wh // 768)
            time.sleep(0.3)
            self.x.click()
            time.sleep(1.5)
            self.x.click()  # the intro video
            time.sleep(1.5)
            _, balls, paddle, _ = self.look()
            if paddle is not None:
                self.point(self.ww // 2)
                return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("part", choices=("rest", "play"))
    ap.add_argument("--kind", choices=("zorblix", "lbreakout2"), default="zorblix")
    ap.add_argument("--origin", required=True)
    ap.add_argument("--size", required=True)
    ap.add_argument("--events", required=True)
    ap.add_argument("--data", default="")
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--frame-ms", type=float, default=50)
    ap.add_argument("--motion", choices=("smooth", "classic", "peer"), default="smooth")
    ap.add_argument("--flicks", type=int, default=12)
    ap.add_argument("--seed", type=int, default=29)
    a = ap.parse_args()
    p = Player(a)
    try:
        if a.part == "rest":
            p.rest()
        else:
            p.play()
    finally:
        p.strip.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
