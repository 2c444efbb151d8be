# Sourced by the scripts that play or measure the built page in chromium:
#   . tests/web/page_server.sh && serve_page FOLDER
# installs puppeteer-core in tests/web (at the version package-lock.json
# names), serves FOLDER on a free port of 127.0.0.1 until the calling script
# exits, and sets page_url to the page's address.
serve_page() {
  local here root log
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  root=$(cd "$here/../.." && pwd)
  (cd "$here" && npm ci --no-audit --no-fund --silent)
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
