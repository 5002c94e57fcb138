#!/usr/bin/env bash
# The desktop icons the generator wrote: a PNG at every size a menu asks for, at its own
# dimensions, with an alpha channel that is really used (clear somewhere, solid somewhere), and a
# scalable one that is well-formed XML with an SVG root and a viewBox.
# Usage: icons_check.sh ICON_DIR   (the build's icons directory, holding hicolor/)
set -euo pipefail

dir=${1:?usage: icons_check.sh ICON_DIR}
id=io.github.zorblix.Zorblix
status=0
bad() {
  echo "FAIL: $*" >&2
  status=1
}

for n in 16 24 32 48 64 128 256 512; do
  f=$dir/hicolor/${n}x${n}/apps/$id.png
  if [ ! -f "$f" ]; then
    bad "missing $f"
    continue
  fi
  # minima/maxima of the alpha channel, 0..1; ImageMagick names RGBA "srgba" (older ones "rgba").
  read -r w h channels lo hi < <(identify -format '%w %h %[channels] %[fx:minima.a] %[fx:maxima.a]\n' "$f")
  [ "$w $h" = "$n $n" ] || bad "$f is ${w}x$h"
  [[ $channels == *rgba ]] || bad "$f has channels $channels, no alpha"
  [ "$lo" = 0 ] && [ "$hi" = 1 ] || bad "$f: alpha runs from $lo to $hi, not from clear to solid"
done

svg=$dir/hicolor/scalable/apps/$id.svg
if [ ! -f "$svg" ]; then
  bad "missing $svg"
elif ! xmllint --noout "$svg"; then
  bad "$svg is not well-formed XML"
else
  viewbox=$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$svg")
  [ -n "$viewbox" ] || bad "$svg has no <svg viewBox=...> root"
fi

[ $status -eq 0 ] && echo "icons in $dir: 8 sizes and the scalable one"
exit $status
