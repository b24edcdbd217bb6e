#!/usr/bin/env bash
# The program in a real X window (Xvfb) against the desktop's clipboard,
# read and served by xclip: Ctrl+C puts the document on the clipboard as
# its file text; Ctrl+V reads a document served there; Ctrl+Z takes the
# paste back; two megabytes that are no document are refused and change
# nothing; Ctrl+V in the level field pastes at the cursor, line end dropped. Screenshots and clipboard texts are kept in the test folder.
#   clipboard_window_test.sh PROGRAM DATA_FOLDER WORK_FOLDER
set -u
program="$1"; data="$2"; work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
prepare_session "$data" "$work" Xvfb xdotool xclip import
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  stop_session
}
trap cleanup EXIT
start_session "$program" "$work"

# The clipboard's text into a file, once the program has answered.
read_clipboard() {  # file
  for _ in $(seq 20); do
    timeout 5 xclip -o -selection clipboard >"$1" 2>/dev/null && [ -s "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# Serves the file's bytes as the clipboard until someone else takes it;
# returns once the display hands them out.
serve_clipboard() {  # file
  xclip -quiet -i -selection clipboard <"$1" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 50); do
    timeout 5 xclip -o -selection clipboard 2>/dev/null | cmp -s - "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: xclip does not serve $1"; fail=1
}
stop_serving() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; server=""; }
line() { sed -n "${2}p" "$1" | tr -d '\r'; }  # file number
# Copies the document and keeps the clipboard in file. A marker is served
# first: its server ends when the program takes the clipboard from it.
copy_document() {  # file
  printf 'not copied yet' >"$work/marker.txt"
  serve_clipboard "$work/marker.txt"
  xdotool key ctrl+c
  for _ in $(seq 50); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$server" 2>/dev/null && { echo "FAIL: Ctrl+C did not take the clipboard"; fail=1; }
  stop_serving
  read_clipboard "$1" || { echo "FAIL: nothing on the clipboard after Ctrl+C"; fail=1; }
}
# The screen other than it was (before) and settled again.
before=""
changed() { [ "$(convert "$1" -format '%#' info:)" != "$before" ] && settled "$1"; }
remember() { before=$(convert "$work/poll.png" -format '%#' info:); }
# The Edit menu down: its content right of "Redo (Ctrl Y)".
edit_menu_down() { [ "$(pixel "$1" 200 60)" = "218,218,218" ]; }
no_menu() { ! edit_menu_down "$1" && settled "$1"; }
alert_gone() { ! alert_up "$1" && settled "$1"; }
field_done() { ! editing "$1" && settled "$1"; }

# ---- Copy -------------------------------------------------------------------
copy_document "$work/copied.ls"
expect "the clipboard holds a document" "$(line "$work/copied.ls" 1)" "Tarvo File"
expect "its name line" "$(line "$work/copied.ls" 2)" "default"
expect "its level" "$(line "$work/copied.ls" 5)" "3"
expect "its initial string" "$(line "$work/copied.ls" 21)" "D--D--D|"
expect "CR LF line ends, as saved" "$(head -c 12 "$work/copied.ls" | od -An -c | tr -d ' \n')" 'TarvoFile\r\n'

# ---- Paste ------------------------------------------------------------------
wait_for 2000 settled; remember
serve_clipboard "$data/examples/dragon.ls"
xdotool key ctrl+v
wait_for 5000 changed || { echo "FAIL: Ctrl+V changed nothing on the screen"; fail=1; }
stop_serving
cp "$work/poll.png" "$work/pasted.png"
copy_document "$work/after-paste.ls"
# The pasted document under the name in force: all lines but the name's.
if diff <(sed 2d "$data/examples/dragon.ls") <(sed 2d "$work/after-paste.ls") >"$work/paste.diff"; then
  echo "ok: the pasted document copies back as it came"
else
  echo "FAIL: the pasted document differs:"; cat "$work/paste.diff"; fail=1
fi
expect "the name kept" "$(line "$work/after-paste.ls" 2)" "default"
# The Edit menu held open, for the eye: "Undo Paste (Ctrl Z)"; let go off it.
xdotool mousemove $(at 90 10) sleep 0.1 mousedown 1
wait_for 2000 edit_menu_down || { echo "FAIL: the Edit menu does not come down"; fail=1; }
cp "$work/poll.png" "$work/edit-menu.png"
xdotool mousemove $(at 300 300) sleep 0.1 mouseup 1
wait_for 2000 no_menu || { echo "FAIL: the Edit menu stays"; fail=1; }

# ---- Undo -------------------------------------------------------------------
remember
xdotool key ctrl+z
wait_for 5000 changed || { echo "FAIL: Ctrl+Z changed nothing on the screen"; fail=1; }
cp "$work/poll.png" "$work/undone.png"
copy_document "$work/after-undo.ls"
if cmp -s "$work/copied.ls" "$work/after-undo.ls"; then
  echo "ok: Undo gives the document before the paste"
else
  echo "FAIL: after Undo the document is not the one before"; fail=1
fi

# ---- two megabytes of no document -------------------------------------------
head -c 2097152 /dev/zero | tr '\0' 'x' >"$work/two-megabytes.txt"
serve_clipboard "$work/two-megabytes.txt"
xdotool key ctrl+v
wait_for 5000 alert_up || { echo "FAIL: no alert for two megabytes"; fail=1; }
cp "$work/poll.png" "$work/refused.png"
xdotool key Return  # the "Cannot open file" alert
wait_for 3000 alert_gone || { echo "FAIL: the alert stays"; fail=1; }
stop_serving
copy_document "$work/after-refusal.ls"
if cmp -s "$work/copied.ls" "$work/after-refusal.ls"; then
  echo "ok: a refused paste changes nothing"
else
  echo "FAIL: the document changed after a refused paste"; fail=1
fi

# ---- a field's paste --------------------------------------------------------
printf '5\r\n' >"$work/five.txt"
serve_clipboard "$work/five.txt"
xdotool mousemove $(at 560 111) sleep 0.1 click 1  # the level field
wait_for 2000 editing || { echo "FAIL: the level field does not take the typing"; fail=1; }
xdotool key BackSpace BackSpace BackSpace BackSpace ctrl+v Return
wait_for 5000 field_done || { echo "FAIL: the level field's edit does not end"; fail=1; }
stop_serving
cp "$work/poll.png" "$work/field-pasted.png"
copy_document "$work/after-field.ls"
expect "the level pasted into its field" "$(line "$work/after-field.ls" 5)" "5"
exit "$fail"
