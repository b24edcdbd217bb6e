#!/usr/bin/env bash
# The program in a real X window (Xvfb): the window comes up with the menu
# bar, the drawing window and the control window where the resource file
# puts them and the figure drawn; a press on the level-up button changes the
# level; during a long drawing a press asks the stop question, and clicks on
# its buttons, held as a hand holds them or quick, answer it once: Go on
# draws on without asking again, Stop stops and the program takes the next
# command; Esc asks as a press does, and other keys typed during a drawing
# are dropped when it ends; Alt+Q asks the quit question; answering it ends the program with
# the preferences written. Screenshots are kept in the test folder.
#   real_window_test.sh PROGRAM DATA_FOLDER WORK_FOLDER
set -u
program="$1"; data="$2"; work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
prepare_session "$data" "$work" Xvfb xdotool import convert
trap stop_session EXIT
start_session "$program" "$work"

# A press and release on the program's screen pixel (h, v).
click() {  # h v
  xdotool mousemove $(at "$1" "$2")
  xdotool mousedown 1 sleep 0.2 mouseup 1
}

cp "$work/poll.png" "$work/start.png"  # the settled first screen
expect "menu bar colour"            "$(pixel "$work/start.png" 300 10)"  "218,218,218"
expect "drawing window's title bar" "$(pixel "$work/start.png" 100 30)"  "194,194,194"
expect "drawing window's content"   "$(pixel "$work/start.png" 20 60)"   "255,255,255"
expect "control window's content"   "$(pixel "$work/start.png" 424 244)" "85,255,255"
# The x axis runs red through the middle of the 400 x 400 drawing window.
expect "the figure's axes"          "$(pixel "$work/start.png" 225 240)" "170,0,0"

# Level up: item 8 of the control window, at its place in the resource file.
level_field() { box "$1" 520 112 579 125; }
level_before=$(level_field "$work/start.png")
level_changed() { [ "$(level_field "$1")" != "$level_before" ] && settled "$1"; }
click 612 110
if wait_for 5000 level_changed; then echo "ok: the level field changed"; else echo "FAIL: the level field did not change"; fail=1; fi
cp "$work/poll.png" "$work/level-up.png"

# ---- the stop question during a long drawing -------------------------------
# A click as a hand makes it: press, 0.08 s, release.
held_click() { xdotool mousemove $(at "$1" "$2") sleep 0.1 mousedown 1 sleep 0.08 mouseup 1; }
quick_click() { xdotool mousemove $(at "$1" "$2") sleep 0.1 click 1; }
figure() { box "$1" 11 41 409 439; }  # inside the drawing window
# The stop question (DLOG 602, centred): its title bar and its content.
question_up() { [ "$(pixel "$1" 300 182)" = "194,194,194" ] && [ "$(pixel "$1" 196 280)" = "85,255,255" ]; }
question_gone() { ! question_up "$1"; }
done_drawing() { ! busy "$1" && ! question_up "$1"; }
menu_down() { [ "$(pixel "$1" 335 45)" = "218,218,218" ]; }  # the Size menu
menu_gone() { ! menu_down "$1"; }
first_item_lit() { [ "$(pixel "$1" 330 27)" = "170,85,0" ]; }  # "320 x 200", under the pointer
# The figure where the Size menu does not cover it.
figure_beside_menu() { echo "$(box "$1" 11 41 262 79) $(box "$1" 11 80 409 439)"; }
check() {  # label timeout_ms test
  if wait_for "$2" "$3"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}
ask() {  # label: a press in the drawing brings the question up
  quick_click 100 380
  check "$1: the question comes up" 3000 question_up
  cp "$work/poll.png" "$work/$1-question.png"
}
# After Go on: for 1.5 s the drawing goes on, the figure changes and the
# question stays away.
goes_on() {  # label
  local first="" last="" end
  check "$1: the question goes" 2000 question_gone
  end=$(( $(now_ms) + 1500 ))
  while [ "$(now_ms)" -lt "$end" ]; do
    import -window root "$work/poll.png"
    if question_up "$work/poll.png"; then echo "FAIL: $1: the question came back"; fail=1; break; fi
    if ! busy "$work/poll.png"; then echo "FAIL: $1: the drawing ended"; fail=1; break; fi
    last=$(figure "$work/poll.png"); [ -n "$first" ] || first=$last
    sleep 0.1
  done
  cp "$work/poll.png" "$work/$1-going-on.png"
  if [ "$first" = "$last" ]; then echo "FAIL: $1: the figure did not change"; fail=1; else echo "ok: $1: drawing on"; fi
}
# After Stop: the drawing ends at once and the figure stays as it is; the
# main loop takes the next command: the Size menu drops down, where a
# drawing going on would ask its question instead, and goes.
stops() {  # label
  check "$1: the drawing ends" 3000 done_drawing
  local before; before=$(figure_beside_menu "$work/poll.png")
  xdotool mousemove $(at 276 10) sleep 0.1 mousedown 1
  check "$1: the main loop answers a menu press" 2000 menu_down
  cp "$work/poll.png" "$work/$1-stopped.png"
  if [ "$(figure_beside_menu "$work/$1-stopped.png")" != "$before" ]; then
    echo "FAIL: $1: the drawing went on"; fail=1
  else
    echo "ok: $1: the figure stays"
  fi
  # Let go on its title: the menu stays down until Escape, and lights the
  # item the pointer moves onto. The move comes at a hand's pace: one that
  # came with the release would be where the button was let go.
  xdotool mouseup 1 sleep 0.2 mousemove $(at 300 27)
  check "$1: the menu stays after a click on its title" 1000 first_item_lit
  xdotool key Escape
  check "$1: the menu goes" 2000 menu_gone
}
# Level 15 into the level field, then Return draws: long enough on every
# core for a question, 1.5 s of drawing on and the next question (each
# drawing of it is stopped).
quick_click 560 111
# The editor takes the keys once the press has reached it.
check "the level field takes the typing" 2000 editing
xdotool key BackSpace BackSpace BackSpace BackSpace 1 5 Return
wait_for 700 busy || xdotool key Return
check "level 15 draws" 3000 busy
ask held-go-on;    held_click 298 265; goes_on held-go-on
ask quick-stop;    quick_click 394 265; stops quick-stop
xdotool key Return
check "level 15 draws again" 3000 busy
ask quick-go-on;   quick_click 298 265; goes_on quick-go-on
ask held-stop;     held_click 394 265; stops held-stop

# ---- keys typed while a figure is drawn ------------------------------------
# Esc asks the stop question as a press does. Other keys are dropped when
# the drawing ends, those still in the window system's queue too: a Return
# does not draw it all again, Alt+Q does not ask afterwards.
xdotool key Return
check "level 15 draws for Esc" 3000 busy
xdotool key Escape
check "Esc: the question comes up" 3000 question_up
quick_click 394 265
check "Esc, Stop: the drawing ends" 3000 done_drawing
quick_click 560 111
check "the level field takes the typing again" 2000 editing
xdotool key BackSpace BackSpace BackSpace BackSpace 1 2 Return
check "level 12 draws" 3000 busy
xdotool key Return alt+q
check "level 12 ends by itself" 60000 done_drawing
# A press on the Size menu after the keys: the main loop drops the menu
# down once it has taken every event before it, unless a Return taken
# late draws again or a late Alt+Q asks.
xdotool mousemove $(at 276 10) sleep 0.1 mousedown 1
wait_for 3000 menu_down; answered=$?
cp "$work/poll.png" "$work/keys-dropped.png"
if busy "$work/keys-dropped.png"; then echo "FAIL: a Return typed during the drawing drew again"; fail=1
elif quit_up "$work/keys-dropped.png"; then echo "FAIL: an Alt+Q typed during the drawing asked afterwards"; fail=1
elif [ "$answered" -ne 0 ]; then echo "FAIL: the menu press after the drawing was not answered"; fail=1
else echo "ok: keys typed during the drawing are dropped"; fi
xdotool mouseup 1 key Escape
check "the menu goes before Alt+Q" 2000 menu_gone

# Alt+Q with unsaved changes asks; "Don't Save" ends the program.
xdotool key alt+q
check "quit question's title bar" 3000 quit_up
cp "$work/poll.png" "$work/quit-question.png"
click 203 270
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "FAIL: still running after the answer"; fail=1; else
  wait "$app"; status=$?; app=""
  expect "exit status" "$status" "0"
fi
expect "preferences written" "$(od -An -c "$work/run/Tarvo.Prf" | tr -d ' \n')" '0002010000\r\n11:00pm\r\n'
exit "$fail"
