#!/usr/bin/env bash
# Runs every fuzz target built in build-fuzz for the seconds given (30 unless told), all at
# once, each on a scratch copy of its seeds in build-fuzz/runs/<target>, so the tree stays
# clean. Prints one line per target; for a target that fails, the end of its log and the
# input that broke it. Fails when any target does.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
runs="$PWD/build-fuzz/runs"

rm -rf "$runs"
targets=()
pids=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  run="$runs/$target"
  mkdir -p "$run/tmp"
  cp -r "$seeds" "$run/corpus"
  # A run that outlives its time by a minute is stuck: that fails it too.
  TMPDIR="$run/tmp" timeout --signal=KILL $((seconds + 60)) "build-fuzz/fuzz/$target" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$run/" \
    "$run/corpus" >"$run/log" 2>&1 &
  targets+=("$target")
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  run="$runs/$target"
  status=ok
  wait "${pids[$i]}" || status=FAILED
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log")
  added=$(sed -n 's/^stat::new_units_added: *//p' "$run/log")
  printf '%-22s %-6s %12s executions in %s s, %s new inputs\n' \
    "$target" "$status" "${executions:-?}" "$seconds" "${added:-?}"
  if [ "$status" != ok ]; then
    failed=1
    # The broken rule or the sanitizer's report, up to its summary.
    awk '/^broken:|^terminal:|ERROR: |runtime error:/ { shown = 1 }
         shown && lines++ < 60 { print }
         /^SUMMARY:/ { shown = 0 }' "$run/log"
    for input in "$run"/crash-* "$run"/leak-* "$run"/timeout-* "$run"/oom-*; do
      [ -e "$input" ] || continue
      echo "input: $input"
      od -A x -t x1z "$input" | head -n 20
    done
  fi
done
exit "$failed"
