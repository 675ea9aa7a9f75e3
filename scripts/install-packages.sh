#!/usr/bin/env bash
# Installs the Debian packages this machine lacks for building kovre (build) or for building it
# and running every test (test): with apt-get as root, otherwise through sudo. Where neither
# can be done, prints the command to run and fails, so nothing is ever skipped for want of a
# package. scripts/demo.sh, scripts/test.sh and .ci/run all start here.
# Usage: install-packages.sh build|test
set -euo pipefail

# package                      needed for
table='
cmake                          build
make                           build
g++                            build
libgtest-dev                   build     the tests, which the build has unless -DBUILD_TESTING=OFF
python3                        test      the speed check, reading the Windows zip
tmux                           test      the screen tests, in a real terminal
strace                         test      the system calls a run makes
e2fsprogs                      test      small file systems made to fill up
clang                          test      the sanitizer and fuzz builds
libclang-rt-14-dev             test      their runtime libraries
groff-base                     test      the manual, rendered and linted
man-db                         test      man -l and man --warnings
mandoc                         test      the manual linted again
dpkg-dev                       test      the Debian package (dpkg-shlibdeps)
debootstrap                    test      the package on a clean Debian system
g++-mingw-w64-x86-64-posix     test      the Windows build
wine64                         test      its tests
g++-aarch64-linux-gnu          test      the arm64 build
g++-arm-linux-gnueabihf        test      the armhf build
qemu-user                      test      their tests, the emulator named on each command line
lintian                        test      the Debian packages checked
'
# Never installed with them (the trailing minus tells apt so): qemu-user recommends the first,
# and each would register binary formats with the kernel, which changes how the whole machine
# runs programs.
refused='qemu-user-binfmt- qemu-user-static- binfmt-support-'

case "${1:-}" in
  build) wanted=$(awk 'NF && $2 == "build" { print $1 }' <<< "$table") ;;
  test) wanted=$(awk 'NF { print $1 }' <<< "$table") ;;
  *) echo "usage: $0 build|test" >&2; exit 2 ;;
esac

missing=()
for package in $wanted; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q " installed$" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "packages this machine lacks: ${missing[*]}"
install=(apt-get install -y -q "${missing[@]}")
[[ " ${missing[*]} " == *" qemu-user "* ]] && install+=($refused)
if ! command -v apt-get > /dev/null; then
  echo "cannot install them: there is no apt-get here (a Debian system has it)" >&2
  exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
# A password can be asked for only at a terminal; without one, sudo must need none.
elif command -v sudo > /dev/null && { [ -t 0 ] || sudo -n true 2> /dev/null; }; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
else
  echo "cannot install them: not root, and no sudo that can run here. Run as root:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" "${install[@]}"
