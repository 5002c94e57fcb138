# Shared helpers of the real-window tests: the game under Xvfb, driven with xdotool and checked
# from screenshots taken with ImageMagick.
set -euo pipefail

GAME=${1:?usage: $0 path/to/zorblix}
DATA=$(cd "$(dirname "$GAME")" && pwd)/data
WORK=$(mktemp -d /tmp/zorblix-e2e.XXXXXX)
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME=$WORK/xdg

fail() { echo "FAIL: $*" >&2; exit 1; }

# pixel FILE X Y -> "r,g,b"
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2p' | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Runs the rest of the test inside an Xvfb screen of the given size: exec's this script again.
in_xvfb() {
  local size=$1
  shift
  if [ -z "${ZORBLIX_IN_XVFB:-}" ]; then
    ZORBLIX_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" bash "$0" "$GAME" "$@"
  fi
}

start_game() {
  "$GAME" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
}

# Waits until a window named Zorblix is mapped; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name '^Zorblix$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$WORK/stderr")"
    sleep 0.1
  done
  fail "no game window appeared"
}

# window_geometry ID -> "X Y W H"
window_geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

screenshot() { import -window root "$1"; }

bmp_pixel() { pixel "$DATA/graphics/$1" "$2" "$3"; }

# bmp_glyph_ink FONT.bmp GLYPH -> "x y r,g,b" of an ink pixel near the middle of the glyph's cell
bmp_glyph_ink() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
off, w, h, bpp = struct.unpack_from('<I', data, 10)[0], *struct.unpack_from('<iiHH', data, 18)[0:2], struct.unpack_from('<H', data, 28)[0]
stride = (w * bpp // 8 + 3) & ~3
def px(x, y):
    row = (h - 1 - y) if h > 0 else y
    b, g, r = data[off + row * stride + x * 3: off + row * stride + x * 3 + 3]
    return r, g, b
cw = w // 44
g = int(sys.argv[2])
for y in range(abs(h) // 2, abs(h)):
    for x in range(cw):
        r, gg, b = px(g * cw + x, y)
        if (r, gg, b) != (0, 0, 0):
            print(x, y, f"{r},{gg},{b}")
            sys.exit(0)
sys.exit(1)
PY
}

# tint "r,g,b" -> the highlighted ink the game draws
tint() { IFS=, read -r r g b <<<"$1"; echo "$((r | 128)),$((g | 64)),$b"; }
