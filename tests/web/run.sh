#!/usr/bin/env bash
# The web page's test: serves build/web/page on 127.0.0.1 and plays it in
# Debian's chromium through puppeteer-core (installed here from npm, at the
# version package-lock.json names). Skips, saying so, only where chromium is
# not installed.
#   tests/web/run.sh [SCREENSHOT_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=$root/build/web/page

if [ ! -x /usr/bin/chromium ]; then
  echo "web page test skipped: chromium is not installed (apt-get install chromium)"
  exit 0
fi
[ -f "$page/tumbla.html" ] || { echo "no page in $page: run scripts/web.sh --build" >&2; exit 1; }

. "$here/page_server.sh"
serve_page "$page"
echo "serving $page_url"
(cd "$here" && node browser_test.mjs "$page_url" "${1:-}")
