#!/usr/bin/env bash
# Runs one suite of the Linux build's tests of kovre.exe under Wine. A suite none of whose
# tests could run (each skipped, and saying why) fails: it has shown nothing.
# Arguments: the test program, the suite's filter.
set -euo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$1" --gtest_filter="$2" 2>&1 | tee "$log" || status=$?
[ "$status" -ne 0 ] && exit "$status"
if ! grep -Eq '^\[  PASSED  \] [1-9][0-9]* test' "$log"; then
  echo "FAIL: no test of $2 could run here (their reasons are above)"
  exit 1
fi
