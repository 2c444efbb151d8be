#!/usr/bin/env bash
# Makes the pictures at the top of README.md from real runs, into
# docs/pictures/: the game's window on a desktop (the warnings-as-errors
# build under Xvfb, openbox drawing the frame) and the web page on a phone
# held sideways (headless chromium at 844 x 390 CSS pixels, 2 device pixels
# each, touch). Run it again whenever the look changes.
#   scripts/pictures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/pictures
cd "$root"
scripts/install-deps.sh

cmake --preset ci >/dev/null
cmake --build --preset ci --target tumbla -j "$(nproc)"
scripts/web.sh --build
mkdir -p "$out"

tmp=$(mktemp -d /tmp/tumbla-pictures.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# The desktop: a screen of its own, openbox, the game in a scratch folder.
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 20 number <"$tmp/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
openbox >"$tmp/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
mkdir -p "$tmp/game" "$tmp/config"
(cd "$tmp/game" && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$tmp/config \
  exec "$root/build/ci/shell/tumbla" >"$tmp/game.log" 2>&1) &
pids+=($!)
main=""
for _ in $(seq 100); do
  main=$(xdotool search --onlyvisible --name '^Tumbla - ' 2>/dev/null | head -1) && [ -n "$main" ] && break
  sleep 0.1
done
[ -n "$main" ] || { echo "the game's window did not appear" >&2; exit 1; }
sleep 1  # the first paint comes a moment after mapping
import -frame -window "$main" "$tmp/desktop.png"
convert "$tmp/desktop.png" -strip "$out/desktop.png"

# The page on a phone held sideways.
. "$root/tests/web/page_server.sh"
serve_page "$root/build/web/page"
node "$root/scripts/phone_picture.mjs" "$page_url" "$out/phone-sideways.png"
ls -l "$out"
