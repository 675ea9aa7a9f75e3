#!/usr/bin/env bash
# Installs what building kovre needs and the machine lacks (scripts/install-packages.sh), builds
# kovre and runs it on the example files, in a copy under build/ so the tree stays clean.
# What follows the run takes two lines, so its screen stays readable on an 80x25 terminal; at a
# terminal, the files are shown only once Enter is pressed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh build

cmake --preset default >/dev/null
cmake --build build -j "$(nproc)" --target kovre >/dev/null
rm -rf build/demo
cp -r demo build/demo
cd build/demo
status=0
../kovre || status=$?
echo "--- status $status; build/demo holds: $(ls | paste -sd ' ')"
if [ -t 0 ] && [ -t 1 ]; then
  read -r -p "--- Enter shows the rebuilt list and its backup; Ctrl-C ends here. " _
fi
# The lists hold code page 850 bytes; shown here in UTF-8.
echo "--- paths.lst, rebuilt from filearea.dir:"
iconv -f CP850 -t UTF-8 paths.lst
echo "--- paths.bak, the previous list:"
iconv -f CP850 -t UTF-8 paths.bak
exit "$status"
