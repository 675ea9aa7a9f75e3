#!/usr/bin/env bash
# The Debian package on a clean system: a minimal Debian root made with debootstrap (with
# man-db, for man -w) from the mirror apt uses, the package installed there with dpkg, which
# refuses it unless the libraries it declares are there, then kovre --version, a run on the
# demo files (the same files and log as this build's kovre makes) and man -w kovre inside it.
# Needs root; skips (status 77) with the reason when it is not root or the mirror cannot be
# reached. The root is kept in the build folder and used again while the release is the same.
# Arguments: the build folder, the project's version, the source tree.
set -euo pipefail
build=$1
version=$2
source_tree=$3
. "$(dirname "$0")/debian_mirror.sh"
clean_root_needs

work=$build/clean-system
root=$work/root
ready="$suite $mirror"
if [ "$(cat "$work/ready" 2> /dev/null)" != "$ready" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  echo "making a minimal $suite root from $mirror (kept in $work for the next run)"
  # A quarter of an hour is far more than it takes; a mirror slower than that is not the
  # package's fault.
  if ! timeout 900 debootstrap --variant=minbase --include=man-db "$suite" "$root" "$mirror" \
       > "$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log"
    skip "debootstrap could not make the root (its log: $work/debootstrap.log)"
  fi
  echo "$ready" > "$work/ready"
fi
inside() { env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 chroot "$root" "$@"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$root/tmp/kovre"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" > /dev/null)
package=$(ls "$scratch"/kovre_*.deb)
mkdir -p "$root/tmp/kovre"
cp "$package" "$root/tmp/kovre/kovre.deb"
inside dpkg --purge kovre > /dev/null 2>&1 || true
inside dpkg -i /tmp/kovre/kovre.deb > "$scratch/dpkg.log" 2>&1 ||
  fail "dpkg -i on a clean $suite: $(cat "$scratch/dpkg.log")"

[ "$(inside kovre --version)" = "kovre $version" ] || fail "kovre --version: $(inside kovre --version)"

# The demo, inside and here, each in a copy: the same status, log and files.
cp -r "$source_tree/demo" "$root/tmp/kovre/demo"
cp -r "$source_tree/demo" "$scratch/demo"
status=0
inside sh -c 'cd /tmp/kovre/demo && exec kovre > /tmp/kovre/run.log' < /dev/null || status=$?
[ $status -eq 0 ] || fail "kovre on the demo files: status $status: $(cat "$root/tmp/kovre/run.log")"
(cd "$scratch/demo" && env -u TERM "$build/kovre" > "$scratch/run.log" < /dev/null)
cmp "$root/tmp/kovre/run.log" "$scratch/run.log" || fail "the run's log differs from this build's"
for file in $(ls "$scratch/demo"); do
  cmp "$root/tmp/kovre/demo/$file" "$scratch/demo/$file" || fail "$file differs from this build's"
done
[ "$(ls "$root/tmp/kovre/demo")" = "$(ls "$scratch/demo")" ] || fail "the demo folders differ"

manual=$(inside man -w kovre) || fail "man -w kovre found no manual"
[ "$manual" = /usr/share/man/man1/kovre.1.gz ] || fail "man -w kovre: $manual"
echo "the package on a clean $suite: ok"
