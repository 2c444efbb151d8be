#!/usr/bin/env bash
# Measures the web page: the time to its first board over RUNS fresh loads
# (default 9) and the bytes it transfers, served gzip-compressed from
# 127.0.0.1 as scripts/web.sh serves it. Needs the page built
# (scripts/web.sh --build) and chromium.
#   bash bench/web/measure.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$root/build/web/page
[ -f "$page/tumbla.html" ] || { echo "no page in $page: run scripts/web.sh --build" >&2; exit 1; }
. "$root/tests/web/page_server.sh"
serve_page "$page"
for file in "$page"/tumbla.*; do
  printf '%-12s %8d bytes, %7d gzip -9\n' "$(basename "$file")" "$(stat -c %s "$file")" \
    "$(gzip -9c "$file" | wc -c)"
done
node "$root/bench/web/first_board.mjs" "$page_url" "${1:-9}"
