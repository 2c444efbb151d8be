#!/usr/bin/env bash
# The web page's test: serves build/web/page on 127.0.0.1 and plays it in
# Debian's chromium through puppeteer-core (installed here from npm, at the
# version package-lock.json names): browser_test.mjs plays the game,
# app_test.mjs keeps the page for use with no network and fits it to phones. Skips, saying so, only where chromium is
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

# The screenshot folder as given, before the tests run from this folder.
shots=${1:+$(realpath -m "$1")}

. "$here/page_server.sh"
serve_page "$page"
echo "serving $page_url"
(cd "$here" && node browser_test.mjs "$page_url" "$shots")
# The page kept for use with no network, updated, fitted to phones; it
# serves a copy of the page from a folder of its own server.
(cd "$here" && node app_test.mjs "$page" "$shots")
