#!/usr/bin/env bash
# Installs what the tests need and the machine lacks, builds kovre and its tests and runs every
# test; then the tests again built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for half a minute, the Windows build
# (MinGW-w64) and its tests under Wine, the static build and its tarball, and the arm64 and
# armhf builds and their tests under qemu-user. Each build is a preset of CMakePresets.json, configured with each warning an error
# (its ci- preset, in the same folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-packages.sh test
jobs=$(nproc)

cmake --preset ci-default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

cmake --preset ci-asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset ci-fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh 30

cmake --preset ci-windows >/dev/null
bash scripts/wine-prepare.sh build-windows/wineprefix
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

# The static build, which the Linux tarball ships, and its tests.
cmake --preset ci-static >/dev/null
cmake --build --preset static -j "$jobs"
ctest --preset static -j "$jobs"

for target in arm64 armhf; do
  cmake --preset "ci-$target" >/dev/null
  cmake --build --preset "$target" -j "$jobs"
  ctest --preset "$target" -j "$jobs"
done
