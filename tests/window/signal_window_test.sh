#!/usr/bin/env bash
# The program in a real X window (Xvfb) ended by SIGTERM, as a desktop that
# logs out ends it: with unsaved changes it ends at once with status 143,
# the preferences written and the document kept as recovered.ls; the next
# start says so, shows that document under its name, and once the user
# quits without saving it the file is gone. A SIGTERM during a long drawing
# ends the program within the drawing. Screenshots are kept in the test folder.
#   signal_window_test.sh PROGRAM RENDER DATA_FOLDER WORK_FOLDER
set -u
program="$1"; render="$2"; data="$3"; work="$4"
. "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
prepare_session "$data" "$work" Xvfb xdotool import convert
trap stop_session EXIT
# Waits up to the tenths of a second given for the program to end; its
# status in $status, or "running".
wait_for_end() {  # tenths
  status=running
  for _ in $(seq "$1"); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app"
      status=$?
      app=""
      return
    fi
    sleep 0.1
  done
}

# A change (the level button +), then SIGTERM.
start_session "$program" "$work"
rm "$work/run/Tarvo.Prf"  # read at start: the end must write it again
level_before=$(box "$work/poll.png" 520 112 579 125)
level_changed() { [ "$(box "$1" 520 112 579 125)" != "$level_before" ] && settled "$1"; }
xdotool mousemove $(at 612 111) sleep 0.2 click 1
wait_for 5000 level_changed || { echo "FAIL: the level button changed nothing"; fail=1; }
cp "$work/poll.png" "$work/changed.png"
kill -TERM "$app"
wait_for_end 30
expect "SIGTERM ends it at once with 143" "$status" 143
expect "the preferences written" "$(head -c 10 "$work/run/Tarvo.Prf" 2>&1)" "0002010000"
expect "the document kept" "$("$render" --count "$work/run/recovered.ls" 2>&1 | tail -1 | cut -d: -f1)" \
  "level 4"
stop_session

# The next start opens it, says so, and Quit without saving lets it go.
start_session "$program" "$work"
cp "$work/poll.png" "$work/recovered.png"
alert_up "$work/recovered.png" && echo "ok: the recovery alert stands" ||
  { echo "FAIL: the recovery alert stands"; fail=1; }
xdotool key Return
alert_gone() { ! alert_up "$1" && settled "$1"; }
wait_for 5000 alert_gone || { echo "FAIL: the recovery alert stays"; fail=1; }
cp "$work/poll.png" "$work/recovered-drawn.png"
xdotool key alt+q
wait_for 3000 quit_up || { echo "FAIL: Alt+Q does not ask"; fail=1; }
cp "$work/poll.png" "$work/quit-question.png"
xdotool mousemove $(at 203 270) sleep 0.2 click 1
wait_for_end 30
expect "Don't Save ends the program" "$status" 0
expect "recovered.ls gone" "$(ls "$work/run" | grep -c recovered)" 0
stop_session

# SIGTERM in the middle of a long drawing.
start_session "$program" "$work"
xdotool mousemove $(at 560 111) sleep 0.1 click --repeat 2 1
wait_for 2000 editing || { echo "FAIL: the level field does not take the typing"; fail=1; }
xdotool key BackSpace BackSpace BackSpace BackSpace 1 4 Return
wait_for 3000 busy || { echo "FAIL: level 14 does not draw"; fail=1; }
cp "$work/poll.png" "$work/drawing.png"
kill -TERM "$app"
wait_for_end 30
expect "SIGTERM during a drawing ends it" "$status" 143
expect "the drawing's document kept" \
  "$("$render" --count "$work/run/recovered.ls" 2>&1 | tail -1 | cut -d: -f1)" "level 14"
exit $fail
