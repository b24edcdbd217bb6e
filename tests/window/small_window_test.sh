#!/usr/bin/env bash
# The program's window made smaller than its screen (a desktop that ignores
# the window's minimum size): the whole 640 x 480 screen shows, scaled down,
# with its menu bar; made large again, it is drawn at a whole scale as
# before. Screenshots are kept in the test folder.
#   small_window_test.sh PROGRAM DATA_FOLDER WORK_FOLDER
set -u
program="$1"; data="$2"; work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
prepare_session "$data" "$work" Xvfb xdotool import convert
trap stop_session EXIT
start_session "$program" "$work"
window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | tail -1)
colour() {  # shot x y (display pixels)
  convert "$1" -crop "1x1+$2+$3" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
# Program pixel (h, v) in a shot of the window at a whole scale (s, ox, oy).
at_scale() { colour "$1" $(( ox + $2 * s + s / 2 )) $(( oy + $3 * s + s / 2 )); }
s=$scale; ox=$offset_x; oy=$offset_y
import -window root "$work/full.png"
full() { s=$scale ox=$offset_x oy=$offset_y at_scale "$@"; }
# Places of even colour, a few pixels from any edge: the menu bar at both
# ends, the desktop below the windows, the drawing window's white and its
# title bar, the control window's content.
points=("300 10" "636 10" "620 470" "5 470" "20 60" "100 30" "424 244")

for size in "400 300" "320 240" "500 300"; do
  set -- $size
  xdotool windowsize "$window" "$1" "$2"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  shot="$work/small-$1x$2.png"
  import -window root "$shot"
  # The largest scale that fits, letterboxed: the screen's whole width or height.
  fit_w=$WIDTH; fit_h=$(( WIDTH * 480 / 640 ))
  if [ "$fit_h" -gt "$HEIGHT" ]; then fit_h=$HEIGHT; fit_w=$(( HEIGHT * 640 / 480 )); fi
  left=$(( X + (WIDTH - fit_w) / 2 )); top=$(( Y + (HEIGHT - fit_h) / 2 ))
  for point in "${points[@]}"; do
    set -- $point
    # The middle of where program pixel (h, v) lands; the edges blend.
    x=$(( left + ($1 * 2 + 1) * fit_w / 1280 )); y=$(( top + ($2 * 2 + 1) * fit_h / 960 ))
    expect "${size/ /x}: pixel ($1, $2)" "$(colour "$shot" "$x" "$y")" "$(full "$work/full.png" "$1" "$2")"
  done
done

# Large again: whole scales, the screen exactly as at the start.
xdotool windowsize "$window" 900 700
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
s=$(( WIDTH / 640 )); [ $(( HEIGHT / 480 )) -lt "$s" ] && s=$(( HEIGHT / 480 ))
ox=$(( X + (WIDTH - 640 * s) / 2 )); oy=$(( Y + (HEIGHT - 480 * s) / 2 ))
import -window root "$work/large.png"
for point in "${points[@]}"; do
  set -- $point
  got=$(at_scale "$work/large.png" "$1" "$2")
  expect "large again: pixel ($1, $2)" "$got" "$(full "$work/full.png" "$1" "$2")"
done
exit "$fail"
