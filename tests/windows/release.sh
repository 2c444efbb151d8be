#!/usr/bin/env bash
# Checks what a Windows player downloads (build/windows/Tumbla-*-win32.msi
# and .zip) under Wine, as an ordinary user (as root, Wine marks the files it
# writes read-only; here root runs Wine as "nobody"), in a virtual X server
# with a window manager, with one Wine prefix throughout:
# - both program files carry their version information; the package is a
#   per-user one that asks for no elevation;
# - an older version's package installs silently, then this one replaces it
#   (and a rebuilt one of the same version replaces that; the older one is
#   refused): one installed version, the files in the user's programs
#   folder, the Start-menu entry with the user's data folder for Tumbla as
#   its working folder;
# - the game started through that entry shows its board; F1 shows the help
#   viewer at its contents, a second F1 leaves one viewer and brings it to the
#   front at its contents, and so does Help > Help...; the sound switch is
#   written to Tumbla.ini in the data folder (and read by the next run); a
#   whole game is played, with sound, and its score is written in the data
#   folder;
# - uninstalling removes the programs and the entry and keeps the scores and
#   the settings;
# - the zip unpacks into one folder and plays there, with its own help viewer
#   (F1 twice at once still makes one), and the scores land beside the
#   program; its viewer complains of a help file it cannot find or read.
#
# Skips (exit 0) only when the cross tools, Wine or wixl are not installed.
# Screenshots are kept in build/windows/release/.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

# Every wait polls against its own deadline.
PREFIX_SECONDS=60
WM_SECONDS=10
WINDOW_SECONDS=20
STEP_SECONDS=8
GAME_SECONDS=240

passed=0
pass() {
  echo "PASS: $*"
  passed=$((passed + 1))
}
# The steps build on each other: the first failure ends the test.
fail() {
  echo "FAIL: $*"
  echo "release: $passed passed, 1 failed"
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 0
}
have() { command -v "$1" >/dev/null 2>&1; }

have i686-w64-mingw32-windres || skip "no mingw-w64 cross tools (scripts/install-deps.sh installs them)"
have wine || skip "no wine (wine, wine32)"
if have dpkg-query && ! dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q "install ok installed"; then
  skip "no wine32 (i386) for 32-bit programs"
fi
have wixl || skip "no wixl (Debian package wixl) to build the installer"
for tool in msiinfo Xvfb openbox xdotool xprop xwininfo import identify convert python3 setpriv; do
  have "$tool" || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

started=$(date +%s)

echo "== Release files"
(cd "$root" && cmake --preset windows >/dev/null && cmake --build --preset windows) ||
  fail "cmake --preset windows && cmake --build --preset windows"
bin=$root/build/windows
version=$(sed -n 's/^project(Tumbla VERSION \([0-9.]*\) .*/\1/p' "$root/CMakeLists.txt")
msi=$bin/Tumbla-$version-win32.msi
zip=$bin/Tumbla-$version-win32.zip
[ -f "$msi" ] || fail "no $msi"
[ -f "$zip" ] || fail "no $zip"
pass "Tumbla-$version-win32.msi ($(stat -c %s "$msi") bytes) and .zip ($(stat -c %s "$zip") bytes)"

# A per-user package: no ALLUSERS, and the summary's word count says it
# needs no elevation (8), so Windows asks for no administrator.
words=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
[ -n "$words" ] && [ $((words & 8)) -eq 8 ] || fail "the package asks for elevation (word count '$words')"
! msiinfo export "$msi" Property | grep -q '^ALLUSERS' || fail "the package sets ALLUSERS"
pass "per-user package: word count $words (no elevation), no ALLUSERS"

# version_info EXE: the fixed file version and the strings Windows shows in
# the file's properties, one "name=value" a line.
version_info() {
  python3 - "$1" <<'PY'
import struct, sys

data = open(sys.argv[1], "rb").read()
fixed = data.find(struct.pack("<I", 0xFEEF04BD))
if fixed < 0:
    sys.exit("no version resource")
ms, ls = struct.unpack_from("<II", data, fixed + 8)
print("FileVersion#=%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
# Each string is a UTF-16 name, padding, then its UTF-16 value.
for name in ("FileDescription", "FileVersion", "ProductName", "ProductVersion",
             "LegalCopyright", "OriginalFilename"):
    key = name.encode("utf-16-le") + b"\0\0"
    at = data.find(key, fixed)
    if at < 0:
        continue
    at += len(key)
    at += (4 - at % 4) % 4
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    print("%s=%s" % (name, data[at:end].decode("utf-16-le")))
PY
}
IFS=. read -r major minor <<<"$version"
for exe in Tumbla.exe tumbla-help.exe; do
  info=$(version_info "$bin/$exe") || fail "$exe: $info"
  for want in "FileVersion#=$major.$minor.0.0" "ProductName=Tumbla" "ProductVersion=$version" \
    "FileVersion=$version" "OriginalFilename=$exe"; do
    grep -qxF "$want" <<<"$info" || fail "$exe's version information lacks $want: $(tr '\n' ';' <<<"$info")"
  done
  grep -q '^LegalCopyright=Copyright .*Tumbla developers.*MIT License' <<<"$info" ||
    fail "$exe's copyright: $(grep LegalCopyright <<<"$info")"
  pass "$exe: $(grep -E '^(FileDescription|ProductVersion|LegalCopyright)=' <<<"$info" | tr '\n' ';')"
done

shots=$bin/release
rm -rf "$shots"
mkdir -p "$shots"
tmp=$(mktemp -d /tmp/tumbla-release.XXXXXX)
chmod 755 "$tmp"
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -d "$tmp/home/prefix" ] && as_player wineserver -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

. "$root/tests/windows/x_desk.sh"
start_x_desk

echo "== Wine prefix of an ordinary user"
# as_player COMMAND...: runs the command as the player, in the player's
# own home and Wine prefix.
home=$tmp/home
mkdir -p "$home"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$home"
  as_player() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$home" USER=nobody \
      PATH=/usr/bin:/bin DISPLAY="$DISPLAY" WINEPREFIX="$home/prefix" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
  }
else
  as_player() {
    env HOME="$home" WINEPREFIX="$home/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
  }
fi
player=$(as_player id -un)
prefix_started=$(date +%s%N)
as_player timeout "$PREFIX_SECONDS" wineboot --init >"$tmp/wineboot.log" 2>&1 || fail "wineboot --init: $(tail -3 "$tmp/wineboot.log")"
as_player wineserver -w
pass "prefix of '$player' in $((($(date +%s%N) - prefix_started) / 1000000)) ms"

drive_c=$home/prefix/drive_c
programs=$drive_c/users/$player/AppData/Local/Programs/Tumbla
data=$drive_c/users/$player/AppData/Local/Tumbla
entry="$drive_c/users/$player/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tumbla.lnk"

# installed_versions: the DisplayVersion of every uninstall entry named
# Tumbla, one a line (Wine keeps a per-user package's entry under HKLM;
# Windows under HKCU).
installed_versions() {
  local hive
  for hive in HKCU HKLM; do
    as_player wine reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null
  done | tr -d '\r' | awk '
    /^HKEY/ { name = ""; version = "" }
    $1 == "DisplayName" { name = $3 }
    $1 == "DisplayVersion" { version = $3 }
    name == "Tumbla" && version != "" { print version; name = "" }'
}

# win_path PATH: the Windows name of a file of this machine.
win_path() { echo "Z:${1//\//\\}"; }
# msiexec ARGS...: the Windows Installer, silently, waiting for it.
msiexec() {
  as_player timeout 60 wine msiexec "$@" >>"$tmp/msiexec.log" 2>&1 &&
    as_player wineserver -w
}

echo "== Install an older version, then this one"
# package VERSION FILE: a package of these programs with another version
# (or the same one again, with a product code of its own).
package() {
  (cd "$bin" && wixl -a x86 -D Version="$1" -D Bin=. -D Source=../.. -o "$2" \
    "$root/packaging/windows/tumbla.wxs") >"$tmp/wixl.log" 2>&1 || fail "wixl: $(tail -3 "$tmp/wixl.log")"
  chmod 644 "$2"
}
old=$tmp/old.msi
package 1.0 "$old"
cp "$msi" "$tmp/new.msi"
chmod 644 "$tmp/new.msi"
msiexec /i "$(win_path "$old")" /qn || fail "msiexec /i (1.0.0): $(tail -3 "$tmp/msiexec.log")"
[ "$(installed_versions)" = "1.0.0" ] || fail "after installing 1.0.0, installed: '$(installed_versions)'"
pass "1.0.0 installed"
msiexec /i "$(win_path "$tmp/new.msi")" /qn || fail "msiexec /i: $(tail -3 "$tmp/msiexec.log")"
versions=$(installed_versions)
[ "$versions" = "$major.$minor.0" ] || fail "after the upgrade, installed: '$(tr '\n' ' ' <<<"$versions")'"
pass "upgraded in place: one installed version, $versions"
package "$major.$minor" "$tmp/again.msi"
msiexec /i "$(win_path "$tmp/again.msi")" /qn || fail "msiexec /i (rebuilt): $(tail -3 "$tmp/msiexec.log")"
versions=$(installed_versions)
[ "$versions" = "$major.$minor.0" ] || fail "after a rebuilt package of the same version: '$(tr '\n' ' ' <<<"$versions")'"
msiexec /i "$(win_path "$old")" /qn && fail "the older package installed over the newer one"
versions=$(installed_versions)
[ "$versions" = "$major.$minor.0" ] || fail "after the older package was refused: '$(tr '\n' ' ' <<<"$versions")'"
pass "a rebuilt package of the same version replaces it too; the older one is refused"
for file in Tumbla.exe tumbla-help.exe TUMBLA.HLP LICENSE.txt; do
  [ -f "$programs/$file" ] || fail "no $file in $programs"
done
cmp -s "$bin/Tumbla.exe" "$programs/Tumbla.exe" || fail "the installed Tumbla.exe is not this build's"
[ -d "$data" ] || fail "no data folder $data"
[ -f "$entry" ] || fail "no Start-menu entry $entry"
# A shortcut's texts are UTF-16; the working folder is one of them.
working=$(python3 -c 'import sys; print("\n".join(sys.stdin.buffer.read().decode("utf-16-le", "replace").split("\0")))' <"$entry" |
  grep -a 'AppData\\Local\\Tumbla')
[ -n "$working" ] || fail "the entry names no working folder AppData\\Local\\Tumbla"
pass "files in AppData\\Local\\Programs\\Tumbla, entry Tumbla.lnk working in AppData\\Local\\Tumbla"

echo "== The game from the Start-menu entry"
as_player wine start /unix "$entry" >"$tmp/game.log" 2>&1 &
window=""
find_main_window() {
  window=$(xdotool search --name '^Tumbla - [0-9]+ points$' 2>/dev/null | head -1)
  [ -n "$window" ]
}
poll "$WINDOW_SECONDS" find_main_window || fail "no window titled 'Tumbla - 0 points' within ${WINDOW_SECONDS} s"
read -r win_w win_h < <(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
move=""
# next_move: the centre of a cell of a pair in $move ("none" when there is
# none), from a capture of the main window.
next_move() {
  import -window "$window" "$tmp/board.png" 2>/dev/null &&
    convert "$tmp/board.png" -depth 8 "rgb:$tmp/board.rgb" &&
    move=$(python3 "$root/tests/windows/next_move.py" "$tmp/board.rgb" "$win_w" "$win_h") &&
    [ -n "$move" ] && [ "${move#bad}" = "$move" ]
}
poll "$STEP_SECONDS" next_move || fail "board: $move"
[ "$move" != none ] || fail "a fresh board with no pair"
cp "$tmp/board.png" "$shots/installed-board.png"
[ -f "$data/TUMBLA.HSC" ] || fail "no TUMBLA.HSC in the data folder after start-up"
pass "board shown (${win_w}x${win_h} window), TUMBLA.HSC made in the data folder"

viewers() { xdotool search --name '^Tumbla Help$' 2>/dev/null; }
one_viewer() { [ "$(viewers | wc -l)" -eq 1 ]; }
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }
# viewer_on_top: the viewer is the topmost window.
viewer_on_top() {
  local top
  top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | awk -F', ' '{print $NF}')
  [ -n "$top" ] && [ "$((top))" = "$(viewers | head -1)" ]
}
# capture_viewer NAME: the viewer's pixels in $tmp/NAME.png and .rgb, and
# its page below the button bar in $tmp/NAME.page.
capture_viewer() {
  import -window "$(viewers | head -1)" "$tmp/$1.png" 2>/dev/null &&
    convert "$tmp/$1.png" -depth 8 "rgb:$tmp/$1.rgb" &&
    convert "$tmp/$1.png" -crop +0+34 +repage -depth 8 "rgb:$tmp/$1.page"
}
# The contents as first shown, once drawn (two captures alike, with text).
contents_drawn() {
  capture_viewer contents && [ "$(identify -format %k "$tmp/contents.png")" -gt 8 ] &&
    capture_viewer again && cmp -s "$tmp/contents.rgb" "$tmp/again.rgb"
}
at_contents() { capture_viewer now && cmp -s "$tmp/contents.page" "$tmp/now.page"; }
page_changed() { capture_viewer now && ! cmp -s "$tmp/contents.page" "$tmp/now.page"; }
# follow_link: clicks the first link (blue text) in the viewer and waits
# until the page has changed.
follow_link() {
  local link width
  capture_viewer now || return 1
  width=$(identify -format '%w' "$tmp/now.png")
  link=$(python3 - "$tmp/now.rgb" "$width" <<'PY'
import sys
data, width = open(sys.argv[1], "rb").read(), int(sys.argv[2])
at = data.find(b"\x00\x00\xff")
while at >= 0 and at % 3:
    at = data.find(b"\x00\x00\xff", at + 1)
print("" if at < 0 else "%d %d" % (at // 3 % width + 2, at // 3 // width + 2))
PY
)
  [ -n "$link" ] || return 1
  activate "$(viewers | head -1)"
  xdotool mousemove --window "$(viewers | head -1)" "${link% *}" "${link#* }" click 1
  poll "$STEP_SECONDS" page_changed
}
# help_by HOW KEYS...: asks for help from the game again after a link was
# followed; one viewer, in front, at its contents.
help_by() {
  local how=$1
  shift
  follow_link || fail "$how: no link to follow in the viewer, or the page did not change"
  activate "$window"
  xdotool key --clearmodifiers --delay 100 "$@"
  poll "$STEP_SECONDS" viewer_on_top || fail "$how: the viewer did not come to the front"
  poll "$STEP_SECONDS" at_contents || fail "$how: the viewer is not at its contents"
  one_viewer || fail "$how: $(viewers | wc -l) viewers"
}

echo "== Help"
activate "$window"
xdotool key F1
poll "$WINDOW_SECONDS" one_viewer || fail "F1: $(viewers | wc -l) windows titled 'Tumbla Help'"
poll "$STEP_SECONDS" viewer_on_top || fail "F1: the viewer is not in front"
poll "$STEP_SECONDS" contents_drawn || fail "F1: the viewer drew no page"
import -window root "$shots/help.png" || true
pass "F1: one window 'Tumbla Help' in front, its contents drawn"
help_by "a second F1" F1
pass "a second F1: still one viewer, in front, back at its contents"
help_by "Help > Help..." alt+h h
import -window root "$shots/help-again.png" || true
pass "Help > Help...: still one viewer, in front, back at its contents"

activate "$(viewers | head -1)"
xdotool key Escape
no_viewer() { [ -z "$(viewers)" ]; }
poll "$STEP_SECONDS" no_viewer || fail "the viewer stayed open after Esc"
pass "the viewer closed with Esc"

echo "== The sound switch"
# The game keeps it in a bare Tumbla.ini, which the Windows program keeps in
# the player's data folder (the system would put it in the Windows folder).
ini=$data/Tumbla.ini
sounds_are() { tr -d '\r' <"$ini" 2>/dev/null | grep -qx "Sounds=$1"; }
activate "$window"
xdotool key --clearmodifiers --delay 100 alt+g s
poll "$STEP_SECONDS" sounds_are TRUE || fail "Game > Sounds did not write Sounds=TRUE to $ini"
[ ! -e "$drive_c/windows/Tumbla.ini" ] || fail "a Tumbla.ini in the Windows folder too"
pass "Game > Sounds writes Sounds=TRUE to AppData\\Local\\Tumbla\\Tumbla.ini"

echo "== A whole game"
dialog() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
high_score_box() { [ -n "$(dialog 'High Score')" ]; }
title_changed() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" != "$title" ] || high_score_box; }
game_ends=$(($(date +%s) + GAME_SECONDS))
moves=0
until high_score_box; do
  [ "$(date +%s)" -lt "$game_ends" ] || fail "no 'High Score' box within ${GAME_SECONDS} s ($moves moves)"
  title=$(xdotool getwindowname "$window")
  poll "$STEP_SECONDS" next_move || fail "board: $move"
  if [ "$move" = none ]; then
    sleep 0.2
    continue
  fi
  xdotool mousemove --window "$window" "${move% *}" "${move#* }" click 1
  moves=$((moves + 1))
  poll "$STEP_SECONDS" title_changed || fail "move $moves at ($move): the title stayed '$title'"
done
import -window "$window" "$shots/last-board.png" 2>/dev/null || true
final=$(xdotool getwindowname "$window")
pass "$moves moves, '$final', then the 'High Score' box"
activate "$(dialog 'High Score')"
xdotool type --delay 60 Winey
xdotool key Return
scores_open() { [ -n "$(dialog 'High Scores')" ]; }
poll "$STEP_SECONDS" scores_open || fail "no 'High Scores' table after the name"
sleep 0.5
import -window root "$shots/high-scores.png" || true
activate "$(dialog 'High Scores')"
xdotool key Return
game_over_box() { [ -n "$(dialog Tumbla)" ]; }
poll "$STEP_SECONDS" game_over_box || fail "no 'Game Over - Play again ?' box"
activate "$(dialog Tumbla)"
xdotool key n
game_gone() { [ -z "$(xdotool search --name '^Tumbla - [0-9]+ points$' 2>/dev/null)" ]; }
poll "$STEP_SECONDS" game_gone || fail "the game still runs after No"
grep -aq Winey "$data/TUMBLA.HSC" || fail "the data folder's TUMBLA.HSC has no row for Winey"
pass "the score of Winey is in the data folder's TUMBLA.HSC"

echo "== Uninstall"
msiexec /x "$(win_path "$tmp/new.msi")" /qn || fail "msiexec /x: $(tail -3 "$tmp/msiexec.log")"
[ ! -e "$programs" ] || fail "left in the programs folder: $(ls "$programs")"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
[ -z "$(installed_versions)" ] || fail "still installed: $(installed_versions)"
grep -aq Winey "$data/TUMBLA.HSC" || fail "the scores went with the program"
sounds_are TRUE || fail "the settings went with the program"
pass "programs, entry and uninstall entry removed; TUMBLA.HSC kept with its scores, Tumbla.ini too"

echo "== The zip"
unpacked=$home/unpacked
cp "$zip" "$tmp/release.zip"
chmod 644 "$tmp/release.zip"
as_player python3 -m zipfile -e "$tmp/release.zip" "$unpacked" || fail "the zip does not unpack"
folder=$unpacked/Tumbla-$version
[ "$(ls "$unpacked")" = "Tumbla-$version" ] || fail "the zip holds more than one folder: $(ls "$unpacked")"
for file in Tumbla.exe tumbla-help.exe TUMBLA.HLP LICENSE.txt; do
  [ -f "$folder/$file" ] || fail "no $file in the zip's folder"
done
(cd "$folder" && as_player wine Tumbla.exe >"$tmp/zip-game.log" 2>&1) &
poll "$WINDOW_SECONDS" find_main_window || fail "the zip's Tumbla.exe shows no main window"
poll "$STEP_SECONDS" next_move || fail "board: $move"
title=$(xdotool getwindowname "$window")
activate "$window"
xdotool mousemove --window "$window" "${move% *}" "${move#* }" click 1
poll "$STEP_SECONDS" title_changed || fail "a click on a pair left the title '$title'"
# The switch was read at the start: turned on by the installed game, it
# goes off now.
xdotool key --clearmodifiers --delay 100 alt+g s
poll "$STEP_SECONDS" sounds_are FALSE || fail "Game > Sounds in the next run did not turn the sound off"
pass "the sound switch kept from the last run: Game > Sounds turns it off"
# Twice at once: the second request finds the first viewer still starting.
xdotool key F1 F1
poll "$WINDOW_SECONDS" one_viewer || fail "F1 in the zip's game: $(viewers | wc -l) viewers"
poll "$STEP_SECONDS" contents_drawn || fail "the zip's viewer drew no page"
sleep 2
one_viewer || fail "F1 twice at once: $(viewers | wc -l) viewers"
import -window root "$shots/zip-help.png" || true
ps -eo args | grep -a 'tumbla-help.exe' | grep -aq unpacked ||
  fail "the viewer running is not the zip's: $(ps -eo args | grep -a '[t]umbla-help')"
pass "the zip's game plays ('$(xdotool getwindowname "$window")'); F1 twice at once shows one viewer, its own"
activate "$(viewers | head -1)"
xdotool key Escape
activate "$window"
xdotool key Escape
poll "$STEP_SECONDS" game_over_box || fail "no 'Quit ?' box after Esc"
xdotool key Return
poll "$STEP_SECONDS" game_gone || fail "the zip's game still runs after Yes"
[ -f "$folder/TUMBLA.HSC" ] || fail "no TUMBLA.HSC beside the zip's program"
pass "TUMBLA.HSC beside the zip's program"

# The viewer's complaints: a help file it cannot find, and one that is not
# a help file; each an error box, then exit code 1.
box() { [ -n "$(dialog 'Tumbla Help')" ]; }
for case in "NOWHERE.HLP:find" "LICENSE.txt:read"; do
  (cd "$folder" && as_player wine tumbla-help.exe "${case%:*}" >/dev/null 2>&1; echo $? >"$tmp/viewer.code") &
  poll "$WINDOW_SECONDS" box || fail "tumbla-help.exe ${case%:*}: no error box"
  sleep 0.5
  import -window root "$shots/viewer-cannot-${case#*:}.png" || true
  activate "$(dialog 'Tumbla Help')"
  xdotool key Return
  wait $!
  [ "$(cat "$tmp/viewer.code")" = 1 ] || fail "tumbla-help.exe ${case%:*}: exit code $(cat "$tmp/viewer.code")"
done
pass "tumbla-help.exe: a box and exit code 1 for a missing help file and for one that is not a help file"

echo "Windows release test took $(($(date +%s) - started)) s; screenshots in $shots"
echo "release: $passed passed, 0 failed"
