#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the game's web page
# and serves it on 127.0.0.1 (PORT, default 8080): open the address it prints.
# The first build also builds SDL2 from Debian's source package: a few
# minutes, once.
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    build only (into build/web/page)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" web

# emscripten's JavaScript tools need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
"$root/web/deps.sh" "$root/build/web"
cmake --preset web -S "$root" >/dev/null
cmake --build "$root/build/web" --target tumbla_page

[ "${1:-}" = --build ] && exit 0
echo "Serving the page; Ctrl+C stops it."
exec python3 "$root/web/serve.py" --port "${PORT:-8080}" "$root/build/web/page"
