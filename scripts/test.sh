#!/usr/bin/env bash
# Builds kovre and its tests and runs every test; then the tests again built with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for half a minute; then
# the Windows build (MinGW-w64) and its tests under Wine, where the cross compiler and Wine are
# installed (.ci/run installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOVRE_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRE_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs" --target kovre_fuzzers
bash scripts/fuzz.sh 30

if command -v x86_64-w64-mingw32-g++-posix > /dev/null && [ -x /usr/lib/wine/wine64 ]; then
  cmake --preset windows > /dev/null
  bash scripts/wine-prepare.sh build-windows/wineprefix
  cmake --build --preset windows -j "$jobs"
  ctest --preset windows -j "$jobs"
else
  echo "skipped the Windows build: g++-mingw-w64-x86-64-posix and wine64 are not installed"
fi
