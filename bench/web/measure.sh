#!/usr/bin/env bash
# Measures the web page against the smallest page the same toolchain makes
# (bench/web/minimal: SDL2's video from the same Debian source drawing one
# 600 x 400 frame, linked with the game's flags), side by side in one run:
# the time to each one's first picture over RUNS fresh loads each (default
# 15), taken in turns, and the bytes each transfers, both served
# gzip-compressed from 127.0.0.1 as scripts/web.sh serves the page. Needs the
# page built (scripts/web.sh --build) and chromium; builds the minimal page
# the first time (a few minutes).
#   bash bench/web/measure.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$root/build/web/page
minimal=$root/build/web/bench/minimal
[ -f "$page/tumbla.html" ] || { echo "no page in $page: run scripts/web.sh --build" >&2; exit 1; }
[ -f "$minimal/minimal.html" ] || "$root/bench/web/minimal/build.sh"

for file in "$page"/* "$minimal"/*; do
  printf '%-24s %8d bytes, %7d gzip -9\n' "$(basename "$file")" "$(stat -c %s "$file")" \
    "$(gzip -9c "$file" | wc -c)"
done

. "$root/tests/web/page_server.sh"
serve_page "$page"
game_url=$page_url
minimal_log=$(mktemp)
python3 "$root/web/serve.py" --port 0 "$minimal" >"$minimal_log" &
minimal_server=$!
trap 'kill $page_server $minimal_server 2>/dev/null; rm -f "$page_server_log" "$minimal_log"' EXIT
for _ in $(seq 50); do
  [ -s "$minimal_log" ] && break
  sleep 0.1
done
minimal_url=$(head -1 "$minimal_log" | sed 's|tumbla.html$|minimal.html|')
node "$root/bench/web/first_board.mjs" "${1:-15}" "minimal=$minimal_url" "tumbla=$game_url"
