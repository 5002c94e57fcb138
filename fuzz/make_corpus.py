#!/usr/bin/env python3
"""Writes the fuzz targets' seed files into fuzz/corpus/<target>/ from a build's data directory.

Usage: fuzz/make_corpus.py build/debug/data [build/asan/fuzz]

Real files where the game ships them (levels, pictures, sounds, the tune, the intro's first
pictures), a few cut short; the high-score tables as the game saves them; small videos made with
FFmpeg (when it is installed) and the damaged ones of the tests; given the fuzz targets' folder,
game records of a few short games its run_record target plays. Kept small: the fuzzer mutates them.
"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

LEVEL = 10280  # bytes in one levels.dat record

data = pathlib.Path(sys.argv[1])
out = pathlib.Path(__file__).resolve().parent / "corpus"


def put(target, name, content):
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(content)


levels = (data / "levels.dat").read_bytes()
put("levels", "first-two.dat", levels[: 2 * LEVEL])
put("levels", "ninth.dat", levels[8 * LEVEL : 9 * LEVEL])
put("levels", "one-and-a-half.dat", levels[: LEVEL + LEVEL // 2])

# Level sets from elsewhere, as --import-set and a dropped file meet them: the shipped levels cut
# into sets, one with a level that cannot be cleared, and damaged ones.
put("level_sets", "first-three.dat", levels[: 3 * LEVEL])
put("level_sets", "ninth.dat", levels[8 * LEVEL : 9 * LEVEL])
put("level_sets", "cut.dat", levels[: LEVEL + LEVEL // 3])
put("level_sets", "one-cannot-be-cleared.dat", levels[:LEVEL] + bytes(LEVEL))
bad_kind = bytearray(levels[: 2 * LEVEL])
bad_kind[LEVEL + (3 * 25 + 5) * 4 : LEVEL + (3 * 25 + 6) * 4] = struct.pack("<i", 12)
put("level_sets", "kind-12.dat", bytes(bad_kind))
outside = bytearray(levels[:LEVEL])
outside[(12 * 25 + 3) * 4 : (12 * 25 + 4) * 4] = struct.pack("<i", 2)
put("level_sets", "outside-the-field.dat", bytes(outside))


def glyphs(text):
    table = {" ": 10, ".": 37, ":": 39, "-": 40}
    return [int(c) if c.isdigit() else (11 + ord(c) - ord("A") if c.isalpha() else table[c]) for c in text]


entries = [("ZORBLIX ", "00120450"), ("ANNA    ", "00098000"), ("BOB     ", "00051230"),
           ("........", "00000000")] + [("........", "00000000")] * 4
table = b"".join(struct.pack("<8i", *glyphs(n)) for n, _ in entries)
table += b"".join(struct.pack("<8i", *[int(d) for d in s]) for _, s in entries)
assert len(table) == 512
put("highscores", "saved.dat", table)
put("highscores", "short.dat", table[:100])
damaged = bytearray(table)
damaged[4:8] = struct.pack("<i", 99)  # a glyph past the font
damaged[256 + 8:256 + 12] = struct.pack("<i", 12)  # a score digit past 9
put("highscores", "out-of-range.dat", bytes(damaged))

for name in ("ball1.bmp", "ball4.bmp", "cursorup.bmp", "bonus1.bmp"):
    put("bitmap", name, (data / "graphics" / "640x480" / name).read_bytes())
# A run-length coded 8-bit picture, 4 x 2, as other painting programs write them.
palette = struct.pack("<4B4B", 0, 0, 255, 0, 255, 0, 0, 0)
pixels = bytes([4, 0, 0, 0, 2, 1, 2, 0, 0, 1])
header = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 8, 1, len(pixels), 2835, 2835, 2, 0)
offset = 14 + len(header) + len(palette)
put("bitmap", "rle8.bmp", b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + palette + pixels)

for name in ("wall.wav", "brick01.wav"):
    put("wav_length", name, (data / "Sounds" / name).read_bytes())

tune = (data / "Sounds" / "Groovtun.mid").read_bytes()
put("midi_length", "Groovtun.mid", tune)
put("midi_length", "cut.mid", tune[:3000])

# The high-score save's merge: a count of entries, the entries, the file's bytes as the save reads them.
def merge_input(made, disk):
    rows = b"".join(struct.pack("<8i", *glyphs(n)) + struct.pack("<8i", *[int(d) for d in s]) for n, s in made)
    return bytes([len(made)]) + rows + disk


put("highscore_merge", "one-into-saved.bin", merge_input([("CARLA   ", "00075000")], table))
put("highscore_merge", "first-save.bin", merge_input([("ZORBLIX ", "00002500")], b""))
put("highscore_merge", "two-into-short.bin", merge_input([("DAN     ", "00130000"), ("EVE     ", "00000010")], table[:100]))
put("highscore_merge", "none-ranked.bin", merge_input([("FRED    ", "00000000")], table))
put("highscore_merge", "three-into-damaged.bin",
    merge_input([("GIL     ", "00120450"), ("HAL     ", "00098000"), ("IDA     ", "99999999")], bytes(damaged)))

# The names beside the player's files at start-up: "<target's name>/<entry's name>", and a target
# alone, for which the names the game makes are checked.
for name, line in [
        ("levels", "levels.dat/levels.dat.new-4242"), ("backup", "levels.dat/levels.dat.bak.new-4242"),
        ("numbered-backup", "levels.dat/levels.dat.bak.17.new-31337"),
        ("linked-levels-last-backup", "mine.dat/mine.dat.bak.1000.new-4194304"),
        ("highscores", "highscores.dat/highscores.dat.new-1"), ("settings", "settings.ini/settings.ini.new-99991"),
        ("settings-look-alike", "settings.ini/settings.ini.bakfoo.new-99991"),
        ("levels-look-alike", "levels.dat/levels.dat.bak-mine.new-99997"),
        ("leading-zero", "levels.dat/levels.dat.new-007"), ("the-file-itself", "levels.dat/levels.dat"),
        ("target-alone", "levels.dat")]:
    put("stale_name", name + ".txt", line.encode())


def riff_chunks(data, at, end):
    """(offset, tag, size) of each chunk from at to end."""
    while at + 8 <= end:
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        yield at, tag, size
        at += 8 + size + (size & 1)


def movi_of(avi):
    return next(at for at, tag, size in riff_chunks(avi, 12, len(avi)) if tag == b"LIST" and avi[at + 8:at + 12] == b"movi")


def cut_after_pictures(avi, n):
    """The file up to the end of its first n picture chunks, as a copy cut off there would be."""
    movi = movi_of(avi)
    ends = [at + 8 + size + (size & 1) for at, tag, size in riff_chunks(avi, movi + 12, len(avi))]
    return avi[: ends[n - 1]]


intro = (data / "graphics" / "introduction.avi").read_bytes()
put("video", "intro-first-two.avi", cut_after_pictures(intro, 2))
repro = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "video"
for f in sorted(repro.glob("*.avi")):
    put("video", f.name, f.read_bytes())

# Small videos as FFmpeg writes them: 32-bit ZMBV (the game's own reader), with a sound track
# interleaved, and 8-bit ZMBV (FFmpeg's, past the guard).
ffmpeg = shutil.which("ffmpeg")
if ffmpeg:
    made = {}
    sound = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000:duration=0.6"]
    for name, inputs, args in (
        ("zmbv32.avi", [], ["-pix_fmt", "bgr0"]),
        ("zmbv32-sound.avi", sound, ["-pix_fmt", "bgr0", "-c:a", "pcm_u8", "-shortest"]),
        ("zmbv8.avi", [], ["-pix_fmt", "pal8"]),
    ):
        with tempfile.TemporaryDirectory() as tmp:
            made_at = pathlib.Path(tmp) / name
            subprocess.run([ffmpeg, "-v", "error", "-f", "lavfi", "-i", "testsrc=size=40x24:rate=10:duration=0.6",
                            *inputs, "-c:v", "zmbv", *args, "-fflags", "+bitexact", "-flags", "+bitexact",
                            str(made_at)], check=True)
            made[name] = made_at.read_bytes()
        put("video", name, made[name])
    small = made["zmbv32.avi"]
    # Damaged: cut inside its third picture, and bytes changed all through the pictures after its second.
    movi = movi_of(small)
    put("video", "zmbv32-cut.avi", small[: (len(cut_after_pictures(small, 2)) + len(cut_after_pictures(small, 3))) // 2])
    flipped = bytearray(small)
    for i in range(len(cut_after_pictures(small, 2)), len(flipped), 53):
        flipped[i] ^= 0x5A
    put("video", "zmbv32-flipped.avi", bytes(flipped))
    # Its pictures each in a 'rec ' list, as some writers group a picture with its sound.
    body = b"".join(
        b"LIST" + struct.pack("<I", 4 + 8 + size + (size & 1)) + b"rec " + small[at:at + 8 + size + (size & 1)]
        for at, tag, size in riff_chunks(small, movi + 12, movi + 8 + struct.unpack_from("<I", small, movi + 4)[0])
        if tag == b"00dc")
    grouped = small[:movi] + b"LIST" + struct.pack("<I", 4 + len(body)) + b"movi" + body
    put("video", "zmbv32-rec.avi", b"RIFF" + struct.pack("<I", len(grouped) - 8) + grouped[8:])

# settings.ini: the first byte picks the key (its low three bits), the value (the next three) and
# whether the file is padded past the 64 KiB the game reads (the top two); the rest is the file.
header = (b"# Zorblix settings. The game saves sound, music and fullscreen as you switch them.\n"
          b"# scale=1, 2, 3, 4 or auto sets the window's size; motion=classic shows pictures only at the\n"
          b"# game's own frames, fps=N at most N a second; the command line wins over this file for its run.\n")
put("settings", "saved.ini", bytes([0 | 1 << 3]) + header + b"sound=off\nmusic=off\n")
put("settings", "hand-edited.ini",
    bytes([3 | 3 << 3]) + b"# my settings\n  scale = 2  \nmotion=classic\nfps=60\n\nnonsense\ncolour=blue\n")
put("settings", "bom-crlf.ini", bytes([2 | 0 << 3]) + b"\xef\xbb\xbfmusic=off\r\nfullscreen=on\r\n")
put("settings", "bad-values.ini", bytes([5 | 6 << 3]) + b"fps=1000\nscale=9\nmotion=jerky\nsound=maybe\nfps=" + b"7" * 80)
put("settings", "too-large.ini", bytes([1 | 1 << 3 | 0xC0]) + b"music=on\n")

# The command line: the arguments, each ended by a zero byte.
for name, args in (("window-scale", ["--window", "--scale", "2"]),
                   ("levels-reset", ["--levels", "set/mine.dat", "--reset-levels"]),
                   ("fullscreen-classic", ["--fullscreen", "--classic-motion"]),
                   ("equals", ["--scale=4", "--levels=/srv/levels.dat"]),
                   ("unknown", ["--sound=off"]),
                   ("import-set", ["--import-set", "share/three.dat"]),
                   ("export-set", ["--export-set", "My levels", "/tmp/mine.dat", "--window"])):
    put("command_line", name, b"".join(a.encode() + b"\0" for a in args))

# The XDG directories: a byte saying which of the two variables is set (1: the XDG one, 2: HOME),
# then the XDG value, a zero byte and HOME's.
put("xdg_dirs", "both", b"\x03/home/p/.local/share\0/home/p")
put("xdg_dirs", "home-only", b"\x02\0/home/p")
put("xdg_dirs", "relative", b"\x03relative/base\0/home/p")
put("xdg_dirs", "dots", b"\x01/x//base/./../y/")

# Controller mappings in SDL_GameControllerDB's format, of made-up controllers.
pad = ("0300000034120000cdab000001000000,Zorblix Test Pad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,"
       "dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftx:a0,lefty:a1,rightshoulder:b5,start:b7,x:b2,y:b3,"
       "platform:Linux,\n")
other = ("0300000078560000efcd000001000000,Zorblix Other Pad,a:b1,b:b2,leftx:a0~,lefty:+a1,righttrigger:-a5,"
         "start:b9,platform:Windows,\n")
put("pad_mappings", "two-pads.txt", ("# my controllers\n" + pad + other).encode())
put("pad_mappings", "crlf.txt", (pad + other).replace("\n", "\r\n").encode())
put("pad_mappings", "damaged.txt", (pad[:60] + "\n" + "x" * 40 + ",,\n" + pad.replace("a:b0", "a:q9")).encode())
put("pad_mappings", "past-the-limit.txt", b"\xff" + pad.encode())  # a first byte of 0xFF: a file just too large

# Game records: real ones, played by the record reader's own target in its game (its display
# mode), so that each one decodes and plays back there.
if len(sys.argv) > 2:
    target = pathlib.Path(sys.argv[2]) / "run_record_fuzz"
    (out / "run_record").mkdir(parents=True, exist_ok=True)
    subprocess.run([str(target)], check=True, env={"ZORBLIX_RECORD_CORPUS": str(out / "run_record"),
                                                   "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
