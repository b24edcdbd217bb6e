#!/usr/bin/env bash
# The program in a real X window (Xvfb) against the desktop's clipboard,
# read and served by xclip: Ctrl+C puts the document on the clipboard as
# its file text; Ctrl+V reads a document served there; Ctrl+Z takes the
# paste back; Ctrl+V in the level field pastes at the cursor, line end
# dropped. Screenshots and clipboard texts are kept in the test folder.
#   clipboard_window_test.sh PROGRAM DATA_FOLDER WORK_FOLDER
set -u
program="$1"; data="$2"; work="$3"
for tool in Xvfb xdotool xclip import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work"; mkdir -p "$work/run"
cp "$data/XResource" "$data/TMSRB.FON" "$data/COURB.FON" "$data/Tarvo.Prf" "$work/run/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=""
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$app" ] && kill "$app" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null

(cd "$work/run" && unset TARVO_VIDEO && ASAN_OPTIONS=detect_leaks=0 exec "$program") >"$work/program.log" 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" 2>/dev/null | tail -1)
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/program.log"; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
scale=$(( WIDTH / 640 ))
[ "$scale" -ge 1 ] || { echo "FAIL: window ${WIDTH}x${HEIGHT}"; exit 1; }
offset_x=$(( X + (WIDTH - 640 * scale) / 2 ))
offset_y=$(( Y + (HEIGHT - 480 * scale) / 2 ))
at() { echo "$(( offset_x + $1 * scale + scale / 2 )) $(( offset_y + $2 * scale + scale / 2 ))"; }

fail=0
expect() {  # label actual expected
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2, expected $3"; fail=1; else echo "ok: $1"; fi
}
# The clipboard's text into a file, once the program has answered.
read_clipboard() {  # file
  for _ in $(seq 20); do
    timeout 5 xclip -o -selection clipboard >"$1" 2>/dev/null && [ -s "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# Serves the file's bytes as the clipboard until someone else takes it.
serve_clipboard() {  # file
  xclip -quiet -i -selection clipboard <"$1" >/dev/null 2>&1 &
  server=$!
  sleep 0.5
}
stop_serving() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; server=""; }
line() { sed -n "${2}p" "$1" | tr -d '\r'; }  # file number
# Copies the document and keeps the clipboard in file.
copy_document() {  # file
  xdotool key ctrl+c
  sleep 0.5
  read_clipboard "$1" || { echo "FAIL: nothing on the clipboard after Ctrl+C"; fail=1; }
}

# ---- Copy -------------------------------------------------------------------
copy_document "$work/copied.ls"
expect "the clipboard holds a document" "$(line "$work/copied.ls" 1)" "Tarvo File"
expect "its name line" "$(line "$work/copied.ls" 2)" "default"
expect "its level" "$(line "$work/copied.ls" 5)" "3"
expect "its initial string" "$(line "$work/copied.ls" 21)" "D--D--D|"
expect "CR LF line ends, as saved" "$(head -c 12 "$work/copied.ls" | od -An -c | tr -d ' \n')" 'TarvoFile\r\n'

# ---- Paste ------------------------------------------------------------------
serve_clipboard "$data/examples/dragon.ls"
xdotool key ctrl+v
sleep 2
stop_serving
import -window root "$work/pasted.png"
copy_document "$work/after-paste.ls"
# The pasted document under the name in force: all lines but the name's.
if diff <(sed 2d "$data/examples/dragon.ls") <(sed 2d "$work/after-paste.ls") >"$work/paste.diff"; then
  echo "ok: the pasted document copies back as it came"
else
  echo "FAIL: the pasted document differs:"; cat "$work/paste.diff"; fail=1
fi
expect "the name kept" "$(line "$work/after-paste.ls" 2)" "default"
# The Edit menu held open, for the eye: "Undo Paste (Ctrl Z)"; let go off it.
xdotool mousemove $(at 90 10) sleep 0.1 mousedown 1 sleep 0.8
import -window root "$work/edit-menu.png"
xdotool mousemove $(at 300 300) sleep 0.1 mouseup 1
sleep 0.5

# ---- Undo -------------------------------------------------------------------
xdotool key ctrl+z
sleep 1.5
import -window root "$work/undone.png"
copy_document "$work/after-undo.ls"
if cmp -s "$work/copied.ls" "$work/after-undo.ls"; then
  echo "ok: Undo gives the document before the paste"
else
  echo "FAIL: after Undo the document is not the one before"; fail=1
fi

# ---- a field's paste --------------------------------------------------------
printf '5\r\n' >"$work/five.txt"
serve_clipboard "$work/five.txt"
xdotool mousemove $(at 560 111) sleep 0.1 click 1  # the level field
sleep 0.3
xdotool key BackSpace BackSpace BackSpace BackSpace ctrl+v
sleep 0.5
xdotool key Return
sleep 1.5
stop_serving
import -window root "$work/field-pasted.png"
copy_document "$work/after-field.ls"
expect "the level pasted into its field" "$(line "$work/after-field.ls" 5)" "5"
exit "$fail"
