#!/usr/bin/env bash
# Builds kovre and runs it on the example files, in a copy under build/ so the tree stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target kovre
rm -rf build/demo
cp -r demo build/demo
cd build/demo
echo "--- before: $(ls)"
status=0
../kovre || status=$?
echo "--- exit status $status; after: $(ls)"
echo "--- paths.lst (the new list):"
iconv -f CP850 -t UTF-8 paths.lst  # the list holds code page 850 bytes
echo "--- PATHS.BAK (the previous list):"
iconv -f CP850 -t UTF-8 PATHS.BAK
exit "$status"
