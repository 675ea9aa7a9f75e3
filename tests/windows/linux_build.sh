#!/usr/bin/env bash
# Builds, or brings up to date, the Linux build that a cross build's tests compare with: its
# kovre, and for the Windows build its tests of kovre.exe under Wine. A tree not yet configured
# is configured as the README's build is, with the host's own compiler.
# Arguments: the source tree, the Linux build folder, the targets (kovre kovre_wine_tests when
# none are named).
set -euo pipefail
source_tree=$1
build=$2
targets=("${@:3}")
[ ${#targets[@]} -gt 0 ] || targets=(kovre kovre_wine_tests)
if [ ! -f "$build/CMakeCache.txt" ]; then
  env -u CC -u CXX cmake -S "$source_tree" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
fi
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"
