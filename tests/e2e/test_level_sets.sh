#!/usr/bin/env bash
# Level sets from the command line and in the real window: --import-set takes a file in (and
# refuses a damaged one with one line naming its first bad level), --export-set writes a set out
# byte for byte and never over a file, and a game started with the set chosen (set= in
# settings.ini) shows the set's first level.
source "$(dirname "$0")/lib.sh"
SETS=$XDG_DATA_HOME/zorblix/sets

# Two levels: the first with kind 5 bricks in cells where the game's own level 1 has none and
# nothing where it has its first brick, the second with no brick to destroy. Prints the cells to
# look at: "brick C R" and "empty C R".
python3 - "$DATA/levels.dat" "$WORK/three.dat" "$WORK/broken.dat" >"$WORK/cells" <<'PY'
import struct, sys
shipped = open(sys.argv[1], 'rb').read()
kinds = struct.unpack_from('<325i', shipped, 0)
free = [(c, r) for r in range(6) for c in range(12) if kinds[c * 25 + r] == 0][:3]
taken = next((c, r) for r in range(20) for c in range(12) if kinds[c * 25 + r] != 0)
def level(bricks):
    k, h, d = [0] * 325, [0] * 325, [0] * 1920
    for c, r, kind, hits in bricks:
        k[c * 25 + r], h[c * 25 + r] = kind, hits
        d[(c * 20 + r) * 8 + 6] = 3
    return struct.pack('<325i', *k) + struct.pack('<325i', *h) + struct.pack('<1920i', *d)
first = level([(c, r, 5, 1) for c, r in free])
second = level([(4, 4, 9, 0)])
open(sys.argv[2], 'wb').write(first + second)
broken = bytearray(first + first)
struct.pack_into('<i', broken, 10280 + (3 * 25 + 5) * 4, 12)  # level 2: a kind without a picture
open(sys.argv[3], 'wb').write(bytes(broken))
for c, r in free:
    print('brick', c, r)
print('empty', *taken)
PY

# In: one line on stdout, exit 0, the set byte for byte; its unclearable level named.
"$GAME" --import-set "$WORK/three.dat" >"$WORK/out" 2>"$WORK/err" || fail "--import-set failed: $(cat "$WORK/err")"
[ "$(wc -l <"$WORK/out")" = 1 ] || fail "--import-set said more than a line: $(cat "$WORK/out")"
grep -q 'as the level set "three": 2 levels; level 2 cannot be cleared' "$WORK/out" ||
  fail "--import-set said: $(cat "$WORK/out")"
cmp -s "$SETS/three.dat" "$WORK/three.dat" || fail "the imported set differs from its file"
# A damaged file: one line on stderr naming its first bad level, exit 1, nothing kept.
if "$GAME" --import-set "$WORK/broken.dat" >"$WORK/out" 2>"$WORK/err"; then fail "a damaged set was imported"; fi
[ "$(wc -l <"$WORK/err")" = 1 ] && grep -q 'not imported: level 2 has a brick of kind 12' "$WORK/err" ||
  fail "the refusal said: $(cat "$WORK/err")"
[ ! -e "$SETS/broken.dat" ] || fail "the damaged set was kept"
# Out: byte for byte, and never over a file that is there.
"$GAME" --export-set three "$WORK/back.dat" >"$WORK/out" 2>"$WORK/err" || fail "--export-set failed: $(cat "$WORK/err")"
cmp -s "$WORK/back.dat" "$WORK/three.dat" || fail "the exported set differs"
echo mine >"$WORK/mine.txt"
if "$GAME" --export-set three "$WORK/mine.txt" 2>"$WORK/err"; then fail "an export overwrote a file"; fi
[ "$(cat "$WORK/mine.txt")" = mine ] || fail "the export changed a file that was there"

# The set chosen: a game shows its first level.
mkdir -p "$(dirname "$SETTINGS")"
printf 'set=three\n' >"$SETTINGS"
in_xvfb 1280x1024
start_game_window
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
xdotool click 1
wait_for "the first frame of play after the intro" 60 lives_shown
cell() { pixel "$WORK/now.png" $((WX + $1 * 64 + 30)) $((WY + $2 * 32 + 12)); }
while read -r what c r; do
  if [ "$what" = brick ]; then
    [ "$(cell "$c" "$r")" = "$(bmp_pixel 1024x768/brick5.bmp 30 12)" ] || fail "no brick of the set at column $c, row $r"
  else
    for k in 1 2 3 4 5 6 7 8 9; do
      [ "$(cell "$c" "$r")" != "$(bmp_pixel 1024x768/brick$k.bmp 30 12)" ] || fail "the game's own level 1 at column $c, row $r"
    done
  fi
done <"$WORK/cells"
stop_game
echo PASS
