# Sourced by the scripts that play or measure the built page in chromium:
#   . tests/web/page_server.sh && serve_page FOLDER
# installs puppeteer-core in tests/web (at the version package-lock.json
# names), serves FOLDER on a free port of 127.0.0.1 until the calling script
# exits, and sets page_url to the page's address.
serve_page() {
  local here root log npm_log
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root=$(cd "$here/../.." && pwd)
  # Quiet when it works; npm's own account of what failed when it does not.
  if ! npm_log=$(cd "$here" && npm ci --no-audit --no-fund 2>&1); then
    printf '%s\n' "$npm_log" >&2
    echo "could not install puppeteer-core with npm ci in $here (see npm's messages above)" >&2
    return 1
  fi
  log=$(mktemp)
  python3 "$root/web/serve.py" --port 0 "$1" >"$log" &
  page_server=$!
  page_server_log=$log
  trap 'kill $page_server 2>/dev/null; rm -f "$page_server_log"' EXIT
  for _ in $(seq 50); do
    [ -s "$log" ] && break
    sleep 0.1
  done
  page_url=$(head -1 "$log")
  [ -n "$page_url" ] || { echo "the page's server did not start" >&2; return 1; }
}
