#!/usr/bin/env python3
"""Reads what SDL's disk audio driver wrote (raw 16-bit stereo) and tells where sound starts,
how loud each second is, and every stretch of silence after the sound began: a gap at the
tune's loop point shows up as one.

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw build/release/zorblix   (under Xvfb, a while)
    scripts/disk_audio_check.py out.raw [--rate 44100] [--gap-ms 20]
"""
import argparse
import array
import math
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--rate", type=int, default=44100)
    ap.add_argument("--gap-ms", type=int, default=20, help="shortest silence reported")
    ap.add_argument("--silence", type=int, default=24, help="peak below which a 5 ms window is silent")
    args = ap.parse_args()

    samples = array.array("h")
    with open(args.file, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    frames = len(samples) // 2
    win = args.rate // 200  # 5 ms
    peaks = []
    for start in range(0, frames - win + 1, win):
        chunk = samples[start * 2:(start + win) * 2]
        peaks.append(max(max(chunk), -min(chunk)))
    loud = [i for i, p in enumerate(peaks) if p >= args.silence]
    print(f"{frames / args.rate:.2f} s of audio at {args.rate} Hz")
    if not loud:
        print("silent throughout")
        return 1
    first = loud[0]
    print(f"sound from {first * 5 / 1000:.3f} s")
    per_second = []
    for s in range(int(frames / args.rate)):
        chunk = samples[s * args.rate * 2:(s + 1) * args.rate * 2]
        per_second.append(math.sqrt(sum(x * x for x in chunk) / max(1, len(chunk))))
    print("rms per second: " + " ".join(f"{v:.0f}" for v in per_second))
    gaps, run = [], 0
    for i in range(first, len(peaks)):
        if peaks[i] < args.silence:
            run += 1
            continue
        if run * 5 >= args.gap_ms:
            gaps.append(((i - run) * 5 / 1000, run * 5))
        run = 0
    if run * 5 >= args.gap_ms:
        gaps.append(((len(peaks) - run) * 5 / 1000, run * 5))
    for at, ms in gaps:
        print(f"silence at {at:.3f} s for {ms} ms")
    print(f"{len(gaps)} silences of {args.gap_ms} ms or more after the sound began")
    return 0


if __name__ == "__main__":
    sys.exit(main())
