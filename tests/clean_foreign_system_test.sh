#!/usr/bin/env bash
# The Debian package of a cross build on a clean system of its architecture: a minimal Debian
# root of that architecture made with debootstrap --foreign from the mirror apt uses, the
# package installed there by this machine's dpkg (--root, the architecture added as the
# root's own), which refuses it unless the libraries it declares are there, then kovre
# --version and a run on the demo files (the same files and log as this build's kovre makes)
# under the emulator, with the root's own loader and libraries (qemu's -L).
#
# The root's second stage would run the target's programs from dpkg and the maintainer
# scripts, which needs the kernel to start them through the emulator (binfmt_misc, never
# registered here), and this machine's qemu-user is linked with libraries a foreign root
# lacks, so it cannot run inside it by chroot. So the first stage, which only downloads and
# unpacks every package of the root, is the root; the packages it unpacked are recorded in
# the root's dpkg database as the second stage would record them (from each package's control
# fields), and the program runs from the root with the emulator started here.
# Needs root; skips (status 77) with the reason when it is not root or the mirror cannot be
# reached. The root is kept in the build folder and used again while the release is the same.
# Arguments: the build folder, the project's version, the source tree, the Debian
# architecture, and the emulator's command with the build's sysroot (qemu-arm -L SYSROOT).
set -euo pipefail
build=$1
version=$2
source_tree=$3
architecture=$4
shift 4
emulator=("$@")
. "$(dirname "$0")/debian_mirror.sh"
clean_root_needs

work=$build/clean-system
root=$work/root
ready="$suite $architecture $mirror"
if [ "$(cat "$work/ready" 2> /dev/null)" != "$ready" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  echo "making a minimal $suite $architecture root from $mirror (kept in $work for the next run)"
  if ! timeout 900 debootstrap --foreign --arch="$architecture" --variant=minbase "$suite" \
       "$root" "$mirror" > "$work/debootstrap.log" 2>&1; then
    tail -n 5 "$work/debootstrap.log"
    skip "debootstrap could not make the root (its log: $work/debootstrap.log)"
  fi
  # What the second stage's dpkg would record: every package the first stage unpacked, its
  # control fields and the files it holds (a package of one architecture among others as
  # name:architecture).
  while read -r package deb; do
    dpkg-deb -f "$root$deb"
    printf 'Status: install ok installed\n\n'
    recorded=$package
    [ "$(dpkg-deb -f "$root$deb" Multi-Arch)" != same ] || recorded=$package:$architecture
    dpkg-deb --fsys-tarfile "$root$deb" | tar -t | sed -e 's,^\.,,' -e 's,/$,,' -e 's,^$,/.,' \
      > "$root/var/lib/dpkg/info/$recorded.list"
  done < "$root/debootstrap/debpaths" > "$root/var/lib/dpkg/status"
  echo "$architecture" > "$root/var/lib/dpkg/arch"
  echo "$ready" > "$work/ready"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch" "$root/tmp/kovre"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" > /dev/null)
package=$scratch/kovre_${version}_$architecture.deb
[ -f "$package" ] || fail "no package: $(ls "$scratch")"
dpkg --root="$root" --purge kovre > /dev/null 2>&1 || true
dpkg --root="$root" --no-triggers -i "$package" > "$scratch/dpkg.log" 2>&1 ||
  fail "dpkg -i on a clean $suite $architecture root: $(cat "$scratch/dpkg.log")"
[ "$(dpkg-query --root="$root" -W -f='${Status} ${Architecture}' kovre)" = \
  "install ok installed $architecture" ] || fail "not installed: $(cat "$scratch/dpkg.log")"

# The program as installed, its loader and libraries the root's.
inside() { env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${emulator[0]}" -L "$root" "$@"; }
[ "$(inside "$root/usr/bin/kovre" --version)" = "kovre $version" ] ||
  fail "kovre --version: $(inside "$root/usr/bin/kovre" --version 2>&1)"

# The demo, there and with this build's program and sysroot, each in a copy.
mkdir -p "$root/tmp/kovre"
cp -r "$source_tree/demo" "$root/tmp/kovre/demo"
cp -r "$source_tree/demo" "$scratch/demo"
status=0
(cd "$root/tmp/kovre/demo" && inside "$root/usr/bin/kovre" > "$root/tmp/kovre/run.log" \
   < /dev/null) || status=$?
[ $status -eq 0 ] || fail "kovre on the demo files: status $status: $(cat "$root/tmp/kovre/run.log")"
(cd "$scratch/demo" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${emulator[@]}" "$build/kovre" \
   > "$scratch/run.log" < /dev/null)
cmp "$root/tmp/kovre/run.log" "$scratch/run.log" || fail "the run's log differs from this build's"
for file in $(ls "$scratch/demo"); do
  cmp "$root/tmp/kovre/demo/$file" "$scratch/demo/$file" || fail "$file differs from this build's"
done
[ "$(ls "$root/tmp/kovre/demo")" = "$(ls "$scratch/demo")" ] || fail "the demo folders differ"
echo "the package on a clean $suite $architecture root: ok"
