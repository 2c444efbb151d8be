#!/usr/bin/env bash
# Lighthouse's scores for the built page (scripts/web.sh --build), served
# gzip-compressed from 127.0.0.1 as scripts/web.sh serves it, in Debian's
# chromium: RUNS runs (default 3) each of the mobile and the desktop
# settings, each in a fresh browser, one line of scores per run. Lighthouse
# is installed from npm into bench/web/lighthouse at the version its
# package-lock.json names. Reports are kept in build/web/lighthouse/.
#   bash bench/web/lighthouse.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/bench/web/lighthouse
page=$root/build/web/page
reports=$root/build/web/lighthouse
[ -f "$page/tumbla.html" ] || { echo "no page in $page: run scripts/web.sh --build" >&2; exit 1; }
if ! npm_log=$(cd "$here" && npm ci --no-audit --no-fund 2>&1); then
  printf '%s\n' "$npm_log" >&2
  echo "could not install Lighthouse with npm ci in $here (see npm's messages above)" >&2
  exit 1
fi
. "$root/tests/web/page_server.sh"
serve_page "$page"
mkdir -p "$reports"
export CHROME_PATH=/usr/bin/chromium
for form in mobile desktop; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  for run in $(seq "${1:-3}"); do
    report=$reports/$form-$run.json
    node "$here/node_modules/lighthouse/cli/index.js" "$page_url" "${preset[@]}" --quiet \
      --chrome-flags="--headless=new --no-sandbox --disable-gpu" \
      --only-categories=performance,accessibility,best-practices,seo \
      --output=json --output-path="$report"
    node -e '
      const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
      const c = r.categories, a = r.audits;
      const score = (k) => Math.round(c[k].score * 100);
      const failed = Object.values(c).flatMap((cat) => cat.auditRefs)
        .filter((ref) => ref.weight > 0 && a[ref.id].score !== null && a[ref.id].score < 1)
        .map((ref) => `${ref.id} ${a[ref.id].displayValue || a[ref.id].score}`);
      console.log(`${process.argv[2]} run ${process.argv[3]}: performance ${score("performance")}, ` +
        `accessibility ${score("accessibility")}, best practices ${score("best-practices")}, ` +
        `seo ${score("seo")}; FCP ${a["first-contentful-paint"].displayValue}, ` +
        `LCP ${a["largest-contentful-paint"].displayValue}, TBT ${a["total-blocking-time"].displayValue}, ` +
        `SI ${a["speed-index"].displayValue}, CLS ${a["cumulative-layout-shift"].displayValue}` +
        (failed.length ? `\n  short of full marks: ${failed.join("; ")}` : ""));
    ' "$report" "$form" "$run"
  done
done
