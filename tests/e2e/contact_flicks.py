#!/usr/bin/env python3
"""Plays against the real window by the game's own frame log (ZORBLIX_FRAME_LOG): launches the
ball, keeps the paddle under it, and flicks the pointer 300 px away at once after each frame in
which the rules met the ball with the paddle (the picture shows that contact a frame later). Its
moves go to --events as bench/contact_figures.py reads them: "<epoch s> <what> <window x> ...".

    contact_flicks.py --log FILE --origin WX,WY --events FILE --seconds S --flicks N
"""
import argparse
import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from contact_player import X  # noqa: E402

PADDLE_W, BALL_W = 112, 16  # paddle 1 and ball 1 at 1024 x 768


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log", required=True)
    ap.add_argument("--origin", required=True)
    ap.add_argument("--events", required=True)
    ap.add_argument("--seconds", type=float, default=8)
    ap.add_argument("--flicks", type=int, default=6)
    a = ap.parse_args()
    wx, wy = (int(v) for v in a.origin.split(","))
    x = X()
    out = open(a.events, "a")

    def event(what, *args):
        out.write(f"{time.time():.4f} {what} {' '.join(str(v) for v in args)}\n")
        out.flush()

    def point(field_x, what="pointer", *extra):
        # the mouse's x across the window is the paddle's target times 4/3
        winx = max(0, min(1023, int(field_x * 4 / 3)))
        x.move(wx + winx, wy + 400)
        event(what, winx, *extra)

    end = time.time() + a.seconds
    flicks, hold_until, last_click = 0, 0.0, 0.0
    log = open(a.log)
    partial = ""
    while time.time() < end:
        chunk = log.read()
        if not chunk:
            time.sleep(0.002)
            continue
        partial += chunk
        lines = partial.split("\n")
        partial = lines.pop()
        for line in lines:
            f = line.split()
            if len(f) < 9:
                continue
            reached, balls, bx, dir_y, paddle, launched = int(f[1]), int(f[3]), int(f[4]), int(f[6]), int(f[7]), int(f[8])
            now = time.time()
            if balls < 1:
                continue
            if not launched:
                if now - last_click > 0.4:
                    x.click()
                    last_click = now
                    event("phase", "launch")
                continue
            if reached and dir_y == -1 and flicks < a.flicks:
                dx = 300 if paddle < 384 else -300
                point(paddle + dx, "flick", dx * 4 // 3)
                flicks += 1
                hold_until = now + 0.15
            elif now >= hold_until:
                point(bx + BALL_W / 2 - PADDLE_W / 2)
    event("phase", "end")


if __name__ == "__main__":
    main()
