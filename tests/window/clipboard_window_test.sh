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

# ---- two megabytes of no document -------------------------------------------
head -c 2097152 /dev/zero | tr '\0' 'x' >"$work/two-megabytes.txt"
serve_clipboard "$work/two-megabytes.txt"
xdotool key ctrl+v
sleep 2
import -window root "$work/refused.png"
xdotool key Return  # the "Cannot open file" alert
sleep 0.5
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
