#!/usr/bin/env bash
# A long run under AddressSanitizer and UndefinedBehaviorSanitizer: every
# fuzz target for MINUTES minutes each, then the monkey test for at least
# 100,000 player actions. Prints, per target, the executions, the coverage
# reached (libFuzzer's "cov", code edges, and "ft", features) and whether
# coverage still grew in the last quarter of the run, which says whether a
# longer run is worth it. Not part of scripts/test.sh.
#
#   scripts/soak.sh MINUTES
#
#   JOBS=N            run N fuzz targets at once (default 1); the monkey runs
#                     beside them when N > 1
#   MONKEY_ACTIONS=N  player actions in all (default 100000), split over
#                     the monkey's two seeds, which run at once
#   TARGETS="a b"     only these fuzz targets ("none": only the monkey)
#
# Like scripts/fuzz.sh, each target starts from a copy of its committed
# corpus in build/fuzz/soak-corpus/; crashes are kept in
# build/fuzz/crashes/<target>/ and logs in build/fuzz/soak-logs/. Fails when
# a target crashes, times out or runs out of memory, or the monkey fails.
# Build nothing in build/asan while it runs: the monkey starts the help
# viewer from there, and a viewer being relinked is a viewer not found.
set -euo pipefail
minutes=${1:-}
if ! [[ "$minutes" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 MINUTES   (JOBS=N, MONKEY_ACTIONS=N in the environment)" >&2
  exit 2
fi
jobs=${JOBS:-1}
actions=${MONKEY_ACTIONS:-100000}
seconds=$((minutes * 60))
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh

echo "== builds: fuzz targets, and the monkey under the sanitizers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target monkey_test tumbla_help

build=$root/build/fuzz
logs=$build/soak-logs
rm -rf "$logs"
mkdir -p "$logs"

# Each line of a command's output with the second it appeared, so the
# coverage can be read at any moment of the run.
stamp() {
  local line
  while IFS= read -r line; do printf '%(%s)T %s\n' -1 "$line"; done
}

fuzz_one() {
  local target=$1
  local work=$build/soak-corpus/$target crashes=$build/crashes/$target
  rm -rf "$work"
  mkdir -p "$work" "$crashes"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$work/"; fi
  printf '%(%s)T START\n' -1 >"$logs/$target.log"
  # pipefail: the status is the fuzzer's, not the stamping loop's.
  local status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$work" 2>&1 | stamp >>"$logs/$target.log" ||
    status=$?
  printf '%(%s)T EXIT %s\n' -1 "$status" >>"$logs/$target.log"
}

# The monkey's two seeds at once, each with half the actions. The removals'
# frame waits are sleeps, so two at once cost little more than one.
monkey() {
  local half=$(((actions + 1) / 2))
  local work=$root/build/asan/soak-monkey
  rm -rf "$work"
  mkdir -p "$work"
  local seed status=0
  local pids=()
  for seed in Seed1 Seed2; do
    (cd "$work" && MONKEY_ACTIONS=$half \
      "$root/build/asan/tests/e2e/monkey_test" --gtest_filter="*$seed" \
      >"$logs/monkey-$seed.log" 2>&1) &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  echo "$status" >"$logs/monkey.status"
}

# The run's table row for one target, read from its stamped log.
report() {
  local target=$1 log=$logs/$target.log
  awk -v target="$target" '
    $2 == "START" { start = $1 }
    $2 == "EXIT" { end = $1; status = $3 }
    / cov: / {
      for (i = 2; i < NF; i++) {
        if ($i == "cov:") cov = $(i + 1)
        if ($i == "ft:") ft = $(i + 1)
      }
      at[++n] = $1; covs[n] = cov; fts[n] = ft
    }
    /stat::number_of_executed_units:/ { runs = $3 }
    END {
      quarter = start + (end - start) * 3 / 4
      before = 0; ftBefore = 0
      for (i = 1; i <= n; i++) if (at[i] <= quarter) { before = covs[i]; ftBefore = fts[i] }
      grew = cov > before ? "yes (" before "->" cov ")" : "no"
      ftGrew = ft > ftBefore ? "yes (" ftBefore "->" ft ")" : "no"
      outcome = status == 0 ? "ok" : "FAILED (exit " status ")"
      printf "%-22s %12s %7s %7s  %-18s %-20s %s\n", target, runs, cov, ft, grew, ftGrew, outcome
    }' "$log"
}

targets=()
if [ -n "${TARGETS:-}" ]; then
  for target in $TARGETS; do
    if [ "$target" != none ]; then targets+=("$target"); fi
  done
else
  for source in fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

echo "== soak: ${#targets[@]} targets x $minutes min, $jobs at once; monkey $actions actions"
started=$(date +%s)
monkey_pid=
slots=$jobs
if [ "$jobs" -gt 1 ]; then
  monkey &
  monkey_pid=$!
  slots=$((jobs + 1))
fi
running=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do
    wait -n || true
  done
  echo "   $(date +%H:%M) $target"
  fuzz_one "$target" &
  running+=($!)
done
for pid in "${running[@]}"; do wait "$pid" || true; done
if [ -z "$monkey_pid" ]; then
  echo "   $(date +%H:%M) monkey"
  monkey
else
  wait "$monkey_pid" || true
fi

echo
failed=()
if [ ${#targets[@]} -gt 0 ]; then
  printf '%-22s %12s %7s %7s  %-18s %-20s %s\n' target executions cov ft \
    "cov grew, last 1/4" "ft grew, last 1/4" outcome
fi
for target in "${targets[@]}"; do
  report "$target"
  grep -q 'EXIT 0$' "$logs/$target.log" || failed+=("$target")
done
echo
for seed in Seed1 Seed2; do
  run=$(grep -m1 -o 'actions run: [0-9]*' "$logs/monkey-$seed.log" || true)
  echo "monkey $seed: ${run:-no report}"
done
total=$(grep -ho 'actions run: [0-9]*' "$logs"/monkey-*.log | awk '{ n += $3 } END { print n + 0 }')
echo "monkey: $total actions in all under ASan+UBSan"
if [ "$(cat "$logs/monkey.status")" != 0 ] || [ "$total" -lt "$actions" ]; then
  failed+=(monkey)
fi
echo "wall time: $((($(date +%s) - started) / 60)) min; logs in $logs"

if [ ${#failed[@]} -gt 0 ]; then
  echo "the soak found problems in: ${failed[*]}" >&2
  exit 1
fi
