#!/usr/bin/env bash
# Builds kovre and runs it on the example files, in a copy under build/ so the tree stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target kovre
rm -rf build/demo
cp -r demo build/demo
cd build/demo
status=0
../kovre || status=$?
echo "--- exit status $status; the folder now holds: $(ls | tr '\n' ' ')"
# The lists hold code page 850 bytes; shown here in UTF-8.
echo "--- paths.lst, rebuilt from filearea.dir:"
iconv -f CP850 -t UTF-8 paths.lst
echo "--- PATHS.BAK, the previous list:"
iconv -f CP850 -t UTF-8 PATHS.BAK
exit "$status"
