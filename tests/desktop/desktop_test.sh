#!/usr/bin/env bash
# The game on a real X server with a window manager (openbox):
#  - with "Xft.dpi: 192" in the X resources the main window's drawable area
#    is 1200 x 840 and shows the 1x picture with each pixel as a 2 x 2 block;
#  - every window tells the window manager what its styles allow
#    (_MOTIF_WM_HINTS, the dialog type, WM_TRANSIENT_FOR), read back with xprop;
#  - "Quit ?" ignores Esc and a close request sent through the window
#    manager (wmctrl -c), answers N; a click at the doubled position of a
#    menu item opens its dialog; closing the main window ends the game with 0;
#  - right Alt+G opens the Game menu on a US layout; on a German layout a
#    name typed with AltGr keeps its "@" and "µ".
#
# Usage: desktop_test.sh TUMBLA WINDOW_PICTURE OUTPUT_FOLDER
# Skips (exit 77) only when Xvfb is not installed. The screenshots are kept
# in OUTPUT_FOLDER (PPM), with the whole screen at a failure.
set -uo pipefail
game=$1
picture=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.ppm

skip() {
  echo "skipped: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  [ -n "${DISPLAY:-}" ] && "$picture" save root "$out/failure.ppm" 2>/dev/null &&
    echo "the screen at the failure: $out/failure.ppm"
  exit 1
}
pass() { echo "PASS: $*"; }

command -v Xvfb >/dev/null 2>&1 || skip "no Xvfb (scripts/install-deps.sh installs xvfb)"
for tool in openbox xdotool xprop xrdb wmctrl setxkbmap; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

tmp=$(mktemp -d /tmp/tumbla-desktop.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Polls a command until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# The server picks a free display number and tells it through a pipe.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <"$tmp/display" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=":$number"
openbox >"$tmp/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  fail "openbox did not start: $(cat "$tmp/openbox.log")"

unset TUMBLA_SCALE GDK_SCALE TUMBLA_HEADLESS SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config
# In the sanitizer build: system libraries' own leaks are not ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"
mkdir -p "$tmp/game" "$tmp/config"
cd "$tmp/game" || exit 1

game_pid=""
main=""
start_game() {
  "$@" "$game" >"$tmp/game.log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
  wait_for 20 xdotool search --onlyvisible --name '^Tumbla - ' || fail "the main window did not appear"
  main=$(xdotool search --onlyvisible --name '^Tumbla - ' | head -1)
  # The first paint comes a moment after mapping.
  sleep 1
}
stop_game() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
}
size_of() { "$picture" size "$1"; }
# The window whose title is exactly $1.
window_named() { xdotool search --onlyvisible --name "^$1\$" | head -1; }
# "flags functions decorations" of _MOTIF_WM_HINTS, as decimal numbers.
motif_of() {
  xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' ' | tr ',' '\n' | head -3 |
    while read -r v; do printf '%d ' "$v"; done
}
expect_motif() {
  local got
  got=$(motif_of "$1")
  [ "$got" = "$2 " ] || fail "$3: _MOTIF_WM_HINTS flags, functions, decorations are '$got', not '$2'"
  pass "$3: _MOTIF_WM_HINTS flags, functions, decorations $2"
}
expect_dialog_of_main() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_DIALOG' ||
    fail "$2 is not a dialog for the window manager: $(xprop -id "$1" _NET_WM_WINDOW_TYPE)"
  local owner
  owner=$(xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # *//p')
  [ -n "$owner" ] && [ $((owner)) -eq $((main)) ] ||
    fail "$2 is not transient for the main window: $(xprop -id "$1" WM_TRANSIENT_FOR)"
  pass "$2: dialog type, transient for the main window"
}

# Motif bits: functions move 4, minimize 8, close 32; decorations border 2,
# title 8, window menu 16, minimize button 32. Flags 3: both fields given.
echo "== at 1x (TUMBLA_SCALE=1 wins over the resource)"
echo "Xft.dpi: 192" | xrdb -merge || fail "xrdb -merge"
start_game env TUMBLA_SCALE=1
[ "$(size_of "$main")" = "600 420" ] || fail "at 1x the drawable area is $(size_of "$main")"
pass "at 1x the drawable area is 600 x 420"
"$picture" save "$main" "$out/one.ppm" || fail "screenshot at 1x"
stop_game

echo "== at 2x from Xft.dpi: 192"
start_game env
[ "$(size_of "$main")" = "1200 840" ] || fail "with Xft.dpi 192 the drawable area is $(size_of "$main")"
pass "with Xft.dpi 192 the drawable area is 1200 x 840"
"$picture" save "$main" "$out/two.ppm" || fail "screenshot at 2x"
"$picture" blocks "$out/one.ppm" "$out/two.ppm" 2 || fail "the 2x picture is not the 1x one in 2 x 2 blocks"
pass "the 2x screenshot is the 1x picture in 2 x 2 blocks"

expect_motif "$main" "3 44 58" "main window (move, minimise, close; no maximise, no resize)"

echo "== Quit ? answers only Yes or No"
# Keys go through XTEST to the window with the focus, as a keyboard's do.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
xdotool key Escape
wait_for 10 window_named Tumbla || fail "Esc did not ask Quit ?"
box=$(window_named Tumbla)
[ -n "$box" ] || fail "no Quit ? box"
expect_motif "$box" "3 4 10" "Quit ? (move only; no close, no window menu icon)"
expect_dialog_of_main "$box" "Quit ?"
wait_for 5 sh -c "[ \"\$(xdotool getwindowfocus)\" = $box ]" || fail "Quit ? did not take the focus"
xdotool key Escape
sleep 1
[ -n "$(window_named Tumbla)" ] && kill -0 "$game_pid" 2>/dev/null || fail "Esc closed Quit ?"
pass "Esc leaves Quit ? open"
wmctrl -i -c "$box"
sleep 1
[ -n "$(window_named Tumbla)" ] && kill -0 "$game_pid" 2>/dev/null ||
  fail "a close request through the window manager answered Quit ?"
pass "a close request (wmctrl -c) leaves Quit ? open"
xdotool key n
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Tumbla\$'" || fail "N did not answer Quit ?"
kill -0 "$game_pid" 2>/dev/null || fail "N at Quit ? ended the game (box $(printf 0x%x $box), main $(printf 0x%x $main)): $(wait "$game_pid"; echo "exit code $?"; cat "$tmp/game.log")"
pass "N answers No and the game goes on"

echo "== the menu at its doubled position"
# Logical (20, 10) is on the title "Game"; (30, 81) on "High Scores" in its
# drop-down (items of 17 pixels below a 3-pixel border, with separators).
# Each step is given time to land: the pointer, the press, the drop-down.
click_at() {
  xdotool mousemove --window "$main" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.7
}
click_at 40 20
click_at 60 163
wait_for 10 window_named "High Scores" || fail "a click at the doubled position of High Scores did not open it"
table=$(window_named "High Scores")
pass "High Scores opened by clicks at doubled positions"
expect_motif "$table" "3 4 10" "High Scores (no system menu: move only)"
expect_dialog_of_main "$table" "High Scores"
wait_for 5 sh -c "[ \"\$(xdotool getwindowfocus)\" = $table ]" || fail "High Scores did not take the focus"
xdotool key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^High Scores\$'" || fail "Enter did not close High Scores"

echo "== closing the main window through the window manager"
wmctrl -i -c "$main"
wait_for 10 sh -c "! kill -0 $game_pid" || fail "a close request did not end the game"
wait "$game_pid"
code=$?
[ $code -eq 0 ] || fail "the game ended with code $code: $(tail -n 30 "$tmp/game.log")"
pass "a close request ends the game with exit code 0"

echo "== right Alt on a US layout is Alt: right Alt+G opens the Game menu"
setxkbmap us || fail "setxkbmap us"
start_game env TUMBLA_SCALE=1
xdotool windowactivate --sync "$main" >/dev/null 2>&1
"$picture" save "$main" "$tmp/no-menu.ppm" || fail "screenshot before the menu"
xdotool keydown Alt_R key g keyup Alt_R
sleep 0.5
"$picture" save "$main" "$out/right-alt-menu.ppm" || fail "screenshot of the menu"
cmp -s "$tmp/no-menu.ppm" "$out/right-alt-menu.ppm" && fail "right Alt+G left the window as it was"
pass "right Alt+G opens the Game menu on a US layout"
xdotool key Escape Escape
stop_game

echo "== a name typed with AltGr on a German keyboard layout"
setxkbmap de || fail "setxkbmap de"
rm -f TUMBLA.HSC
start_game env TUMBLA_SCALE=1
# Plays the deal to its end: a group at a time, each time the title changed.
moves=0
until [ -n "$(window_named "High Score")" ]; do
  at=$("$picture" group "$main" 1) || fail "no group left after $moves moves and no name asked"
  title=$(xdotool getwindowname "$main")
  # shellcheck disable=SC2086
  xdotool mousemove --window "$main" $at click 1
  wait_for 10 sh -c "[ \"\$(xdotool getwindowname $main)\" != '$title' ] ||
    xdotool search --onlyvisible --name '^High Score\$'" || fail "a click on a group did nothing"
  sleep 0.2
  moves=$((moves + 1))
  [ $moves -lt 200 ] || fail "the game did not end after $moves moves"
done
name=$(window_named "High Score")
wait_for 5 sh -c "[ \"\$(xdotool getwindowfocus)\" = $name ]" || fail "the name dialog did not take the focus"
pass "the deal played to its end in $moves moves"
# AltGr+Q is @ and AltGr+M is µ on this layout.
xdotool type --delay 50 jo
xdotool keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift
xdotool keydown ISO_Level3_Shift key m keyup ISO_Level3_Shift
"$picture" save "$name" "$out/altgr-name.ppm" || fail "screenshot of the name"
xdotool key Return
wait_for 10 window_named "High Scores" || fail "Enter did not take the name"
xdotool key Return
wait_for 10 window_named Tumbla || fail "no question after the scores"
xdotool key n
wait_for 10 sh -c "! kill -0 $game_pid" || fail "N did not end the game"
printf 'jo@\265      ' >"$tmp/expected-name"
head -c 10 TUMBLA.HSC | cmp -s - "$tmp/expected-name" ||
  fail "the stored name is '$(head -c 10 TUMBLA.HSC | od -An -c)', not jo@µ"
pass "a name typed with AltGr is stored with its @ and µ"
