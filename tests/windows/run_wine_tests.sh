#!/usr/bin/env bash
# Runs one suite of the Linux build's tests of kovre.exe under Wine, or skips (status 77) when
# that build has not made them. Arguments: the test program, the suite's filter.
set -euo pipefail
if [ ! -x "$1" ]; then
  echo "skipped: $1 is not built (build the Linux tree first: cmake -S . -B build)"
  exit 77
fi
exec "$1" --gtest_filter="$2"
