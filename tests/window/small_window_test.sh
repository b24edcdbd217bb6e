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
cp "$work/poll.png" "$work/full.png"  # the settled first screen
full() { s=$scale ox=$offset_x oy=$offset_y at_scale "$@"; }
# Places of even colour, a few pixels from any edge: the menu bar at both
# ends, the desktop below the windows, the drawing window's white and its
# title bar, the control window's content.
points=("300 10" "636 10" "620 470" "5 470" "20 60" "100 30" "424 244")

# Where program pixel (h, v) lands in the window scaled down to fit: the
# largest scale that fits, letterboxed, the screen's whole width or height.
fitted() {  # h v
  local fit_w=$WIDTH fit_h=$(( WIDTH * 480 / 640 )) left top
  if [ "$fit_h" -gt "$HEIGHT" ]; then fit_h=$HEIGHT; fit_w=$(( HEIGHT * 640 / 480 )); fi
  left=$(( X + (WIDTH - fit_w) / 2 )); top=$(( Y + (HEIGHT - fit_h) / 2 ))
  # The middle of where the pixel lands; the edges blend.
  echo "$(( left + ($1 * 2 + 1) * fit_w / 1280 )) $(( top + ($2 * 2 + 1) * fit_h / 960 ))"
}
# Where it lands at the largest whole scale.
whole() {  # h v
  local s=$(( WIDTH / 640 ))
  [ $(( HEIGHT / 480 )) -lt "$s" ] && s=$(( HEIGHT / 480 ))
  echo "$(( X + (WIDTH - 640 * s) / 2 + $1 * s + s / 2 )) $(( Y + (HEIGHT - 480 * s) / 2 + $2 * s + s / 2 ))"
}
# The window at the size asked for (want) and every point shown as at
# the start, placed by place (fitted or whole). For wait_for.
shown_as_at_start() {  # place shot
  local place=$1 shot=$2 point
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  [ "$WIDTH $HEIGHT" = "$want" ] || return 1
  for point in "${points[@]}"; do
    set -- $point
    [ "$(colour "$shot" $("$place" "$1" "$2"))" = "$(full "$work/full.png" "$1" "$2")" ] || return 1
  done
}
# The window at each size: its points once it has them (or the poll gave
# up), each checked.
resize_and_check() {  # label place width height
  local label=$1 place=$2 point
  want="$3 $4"
  xdotool windowsize "$window" "$3" "$4"
  wait_for 5000 shown_as_at_start "$place"
  cp "$work/poll.png" "$work/$label.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for point in "${points[@]}"; do
    set -- $point
    expect "$label: pixel ($1, $2)" "$(colour "$work/$label.png" $("$place" "$1" "$2"))" \
      "$(full "$work/full.png" "$1" "$2")"
  done
}

for size in "400 300" "320 240" "500 300"; do
  resize_and_check "small-${size/ /x}" fitted $size
done
# Large again: whole scales, the screen exactly as at the start.
resize_and_check large whole 900 700
exit "$fail"
