# The window tests' session, sourced by them: an Xvfb of its own, the
# program started in WORK/run with its window found and its first screen
# drawn, and where the program's 640 x 480 screen stands on the display.
# Sets DISPLAY, xvfb, app, scale, offset_x and offset_y; the caller's EXIT
# trap runs stop_session. Also the checks' helpers: at and pixel place and
# read the program's screen pixel (h, v) on the display, box and colours
# describe a box of it, wait_for polls shots of the display for a state
# (settled, busy, editing, quit_up, alert_up), expect compares and counts
# a failure in fail.
#   prepare_session DATA WORK TOOL...
#   start_session PROGRAM WORK

# Skips (status 77) when a tool is missing; else a fresh WORK/run holding
# the program's data files.
prepare_session() {  # DATA WORK TOOL...
  local data="$1" work="$2" tool
  shift 2
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  rm -rf "$work"; mkdir -p "$work/run"
  cp "$data/XResource" "$data/TMSRB.FON" "$data/COURB.FON" "$data/Tarvo.Prf" "$work/run/"
}

stop_session() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
}

start_session() {
  local program="$1" work="$2" window
  # Xvfb takes a display number that nobody uses (other test runs may have
  # theirs at the same time) and writes it down once it listens. The file
  # is emptied first: a session before left its number there.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  app=""
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null

  # The desktop libraries keep a few allocations until exit; they are not ours.
  (cd "$work/run" && unset TARVO_VIDEO && ASAN_OPTIONS=detect_leaks=0 exec "$program") >"$work/program.log" 2>&1 &
  app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | tail -1)
  [ -n "$window" ] || { echo "FAIL: no window"; cat "$work/program.log"; exit 1; }
  session_work="$work"
  session_window="$window"
  settled_last=""
  wait_for 20000 settled ||
    { echo "FAIL: the first screen was not drawn"; cat "$work/program.log"; exit 1; }
}

now_ms() { date +%s%3N; }
# Takes shots of the display into WORK/poll.png until test (given the
# shot's path after its arguments) holds, true, or timeout ms have passed.
wait_for() {  # timeout_ms test [argument...]
  local end=$(( $(now_ms) + $1 )); shift
  while :; do
    import -window root "$session_work/poll.png"
    "$@" "$session_work/poll.png" && return 0
    [ "$(now_ms)" -lt "$end" ] || return 1
    sleep 0.05
  done
}
# The window where it stands (scale, offset_x, offset_y), its menu bar
# drawn, no "Please Wait..." in it, and the shot the same as the one
# before: the program waits for input. For wait_for.
settled() {  # shot
  local now
  eval "$(xdotool getwindowgeometry --shell "$session_window")"  # X, Y, WIDTH, HEIGHT
  scale=$(( WIDTH / 640 ))
  [ "$scale" -ge 1 ] || return 1
  offset_x=$(( X + (WIDTH - 640 * scale) / 2 ))
  offset_y=$(( Y + (HEIGHT - 480 * scale) / 2 ))
  now="$X $Y $WIDTH $HEIGHT $(convert "$1" -format '%#' info:)"
  [ "$now" = "$settled_last" ] || { settled_last=$now; return 1; }
  [ "$(pixel "$1" 300 10)" = "218,218,218" ] && ! busy "$1"
}

# Where the program's screen pixel (h, v) stands on the display.
at() { echo "$(( offset_x + $1 * scale + scale / 2 )) $(( offset_y + $2 * scale + scale / 2 ))"; }
# The colour of the program's screen pixel (h, v) in a shot of the display.
pixel() {  # shot h v
  convert "$1" -crop "1x1+$(( offset_x + $2 * scale + scale / 2 ))+$(( offset_y + $3 * scale + scale / 2 ))" \
    -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
# The display's area of the program's screen box (h1, v1)-(h2, v2), as
# ImageMagick's -crop takes it.
area() {  # h1 v1 h2 v2
  echo "$(( ($3 - $1 + 1) * scale ))x$(( ($4 - $2 + 1) * scale ))+$(( offset_x + $1 * scale ))+$(( offset_y + $2 * scale ))"
}
# Fingerprint of the box in a shot.
box() { convert "$1" -crop "$(area "$2" "$3" "$4" "$5")" -format '%#' info:; }  # shot h1 v1 h2 v2
# How many colours the box shows.
colours() { convert "$1" -crop "$(area "$2" "$3" "$4" "$5")" -format '%k' info:; }  # shot h1 v1 h2 v2
# States of the program's screen in a shot, for wait_for: "Please Wait..."
# in the menu bar, the control window's level field taking keys (inverted),
# the quit question's title bar, an alert's content.
busy() { [ "$(colours "$1" 550 5 639 20)" != 1 ]; }
editing() { [ "$(pixel "$1" 595 110)" = "0,0,0" ]; }
quit_up() { [ "$(pixel "$1" 150 177)" = "194,194,194" ]; }
alert_up() { [ "$(pixel "$1" 300 250)" = "85,255,255" ]; }
fail=0
expect() {  # label actual expected
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2, expected $3"; fail=1; else echo "ok: $1"; fi
}
