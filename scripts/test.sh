#!/usr/bin/env bash
# Installs what the tests need and the machine lacks, builds kovre and its tests and runs every
# test; then the tests again built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for half a minute, and the Windows build
# (MinGW-w64) and its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh test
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

cmake --preset windows > /dev/null
bash scripts/wine-prepare.sh build-windows/wineprefix
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
