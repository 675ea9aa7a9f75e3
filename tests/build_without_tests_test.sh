#!/usr/bin/env bash
# The program built as a user builds it: configured with the tests off and GoogleTest out of
# reach, only the program built, then installed, which brings its manual with it; then the
# rest of such a build. Arguments: the source tree, the C++ compiler, the project's version.
set -euo pipefail
source_tree=$1
compiler=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

build=$scratch/build
cmake -S "$source_tree" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE \
  -DCMAKE_CXX_COMPILER="$compiler" --no-warn-unused-cli > "$scratch/configure.log" 2>&1 ||
  fail "configure: $(cat "$scratch/configure.log")"
[ ! -e "$build/tests" ] || fail "the tests were configured"
cmake --build "$build" --target kovre > "$scratch/build.log" 2>&1 ||
  fail "build: $(tail -n 20 "$scratch/build.log")"
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log" 2>&1 ||
  fail "install after building the program alone: $(cat "$scratch/install.log")"
for file in bin/kovre share/man/man1/kovre.1.gz; do
  [ -s "$scratch/prefix/$file" ] || fail "not installed: $file"
done
[ "$("$scratch/prefix/bin/kovre" --version)" = "kovre $version" ] || fail "installed version"
cmake --build "$build" > "$scratch/build.log" 2>&1 || fail "the whole build: $(tail -n 20 "$scratch/build.log")"
echo "the build with the tests off: ok"
