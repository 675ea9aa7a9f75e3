#!/usr/bin/env bash
# The static build's tarball: its files, a program that needs no loader and no library, and
# that program on the demo files in an empty root that holds nothing but it and those files
# (the same log and files as the build's own program makes there). The empty root needs root
# (chroot); without it that part skips (status 77) once the rest has passed.
# Arguments: the build folder, the project's version, the source tree.
set -euo pipefail
build=$1
version=$2
source_tree=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack -G TGZ --config "$build/CPackConfig.cmake" > /dev/null)
name=kovre-$version-linux-$(uname -m)
tarball=$scratch/$name.tar.gz
[ -f "$tarball" ] || fail "no tarball: $(ls "$scratch")"
files=$(tar -tzf "$tarball" | grep -v '/$' | sort | tr '\n' ' ')
[ "$files" = "$name/LICENSE $name/README.md $name/kovre $name/kovre.1 " ] ||
  fail "tarball files: $files"
tar -xzf "$tarball" -C "$scratch"
program=$scratch/$name/kovre
! readelf -lW "$program" | grep -q INTERP || fail "the program asks for a loader"
! readelf -dW "$program" | grep -q NEEDED || fail "the program needs libraries"
[ "$("$program" --version)" = "kovre $version" ] || fail "kovre --version"
cmp "$scratch/$name/kovre.1" "$build/kovre.1" || fail "the manual is not the built one"
cmp "$scratch/$name/README.md" "$source_tree/README.md" || fail "README.md"
cmp "$scratch/$name/LICENSE" "$source_tree/LICENSE" || fail "LICENSE"
warnings=$(MANWIDTH=80 man --warnings -l "$scratch/$name/kovre.1" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "man: $warnings"

[ "$(id -u)" -eq 0 ] || skip "an empty root for the program needs chroot, and so root"
root=$scratch/root
mkdir "$root"
cp "$program" "$root/kovre"
cp -r "$source_tree/demo/." "$root/"
status=0
env -i "$(command -v chroot)" "$root" /kovre > "$scratch/run.log" < /dev/null || status=$?
[ $status -eq 0 ] || fail "kovre in the empty root: status $status: $(cat "$scratch/run.log")"
cp -r "$source_tree/demo" "$scratch/demo"
(cd "$scratch/demo" && env -i "$build/kovre" > "$scratch/demo.log" < /dev/null)
cmp "$scratch/run.log" "$scratch/demo.log" || fail "the run's log differs from this build's"
for file in $(ls "$scratch/demo"); do
  cmp "$root/$file" "$scratch/demo/$file" || fail "$file differs from this build's"
done
[ "$(ls "$root" | grep -vx kovre)" = "$(ls "$scratch/demo")" ] ||
  fail "the root holds: $(ls "$root")"
echo "the static tarball, and its program in an empty root: ok"
