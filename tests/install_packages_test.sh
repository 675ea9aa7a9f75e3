#!/usr/bin/env bash
# The install step of scripts/demo.sh, scripts/test.sh and .ci/run, run against stand-ins for
# dpkg-query, apt-get, sudo and id on PATH: what is installed, how, and that a machine where
# nothing can be installed is told the command and stopped. Argument: the source tree.
set -euo pipefail
source_tree=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The scripts in a tree of their own: past a failed install step they would find nothing to
# build there.
tree=$scratch/tree
mkdir -p "$tree"
cp -r "$source_tree/scripts" "$source_tree/.ci" "$tree/"

standin=$scratch/standin
mkdir -p "$standin/bin"
cat > "$standin/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
package=${!#}
grep -qx -- "$package" "$STANDIN/installed" || exit 1
echo "install ok installed"
STANDIN
cat > "$standin/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >> "$STANDIN/log"
if [ "$1" = install ]; then
  [ -e "$STANDIN/apt-get-fails" ] && exit 100
  for argument in "$@"; do
    case $argument in install|-*|*-) ;; *) echo "$argument" >> "$STANDIN/installed" ;; esac
  done
fi
exit 0
STANDIN
cat > "$standin/bin/sudo" <<'STANDIN'
#!/usr/bin/env bash
echo "sudo $*" >> "$STANDIN/log"
if [ "$1" = -n ]; then [ ! -e "$STANDIN/sudo-needs-password" ]; exit; fi
exec "$@"
STANDIN
cat > "$standin/bin/id" <<'STANDIN'
#!/usr/bin/env bash
echo "$STANDIN_UID"
STANDIN
chmod +x "$standin"/bin/*

every=$(awk "/^table='/{f=1;next} /^'/{f=0} f && NF {print \$1}" "$tree/scripts/install-packages.sh")
# What a fresh Debian machine lacks and the tests need: each must be in the list.
for package in tmux libclang-rt-14-dev dpkg-dev man-db mandoc g++-mingw-w64-x86-64-posix \
               wine64 debootstrap strace e2fsprogs clang libgtest-dev cmake g++ \
               g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user lintian; do
  grep -qx -- "$package" <<< "$every" || fail "the package list lacks $package"
done
build=$(awk "/^table='/{f=1;next} /^'/{f=0} f && \$2 == \"build\" {print \$1}" \
          "$tree/scripts/install-packages.sh")

# Runs COMMAND... as user UID on a machine that has the packages INSTALLED (space separated),
# with the stand-ins on PATH and no terminal on standard input. Leaves status, out and log.
run() {
  local uid=$1 installed=$2
  shift 2
  rm -f "$standin/log" "$standin/apt-get-fails" "$standin/sudo-needs-password"
  touch "$standin/log"
  tr ' ' '\n' <<< "$installed" | sed '/^$/d' > "$standin/installed"
  for flag in ${FLAGS:-}; do touch "$standin/$flag"; done
  status=0
  out=$(STANDIN=$standin STANDIN_UID=$uid PATH="$standin/bin:$PATH" "$@" < /dev/null 2>&1) ||
    status=$?
  log=$(cat "$standin/log")
}
install_line() { echo "apt-get install -y -q $* (DEBIAN_FRONTEND=noninteractive)"; }
words() { tr '\n' ' ' <<< "$1" | sed 's/ $//'; }
missing_build=$(words "$(grep -vx -e cmake -e g++ <<< "$build")")

step=$tree/scripts/install-packages.sh
# As root: the missing packages only, after an update.
run 0 "cmake g++" bash "$step" build
[ $status -eq 0 ] || fail "root: status $status: $out"
[ "$log" = "apt-get update -q (DEBIAN_FRONTEND=noninteractive)
$(install_line "$missing_build")" ] || fail "root: $log"
# Nothing missing: apt-get is never called; a second run after the install finds all there.
run 0 "$(words "$every")" bash "$step" test
[ $status -eq 0 ] && [ -z "$log" ] || fail "nothing missing: status $status, log: $log"
# Not root, with a sudo that needs no password: through sudo.
run 1000 "$(words "$every" | sed 's/ tmux / /')" bash "$step" test
[ $status -eq 0 ] || fail "sudo: status $status: $out"
[ "$log" = "sudo -n true
sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
apt-get update -q (DEBIAN_FRONTEND=noninteractive)
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q tmux
$(install_line tmux)" ] || fail "sudo: $log"
# Not root, and sudo would ask for a password with no one to type it: the command, and a stop.
FLAGS=sudo-needs-password run 1000 "" bash "$step" build
[ $status -ne 0 ] || fail "no way to install: status 0"
grep -q "apt-get install" <<< "$log" && fail "no way to install, yet: $log"
[[ "$out" == *"apt-get update && apt-get install -y -q $(words "$build")"* ]] ||
  fail "no way to install: the command is not shown: $out"
# qemu-user comes without what would register binary formats with the kernel.
run 0 "$(words "$every" | sed 's/ qemu-user / /')" bash "$step" test
[ $status -eq 0 ] || fail "qemu-user: status $status: $out"
refused="qemu-user-binfmt- qemu-user-static- binfmt-support-"
[ "$(tail -n 1 <<< "$log")" = "$(install_line qemu-user $refused)" ] || fail "qemu-user: $log"
# apt-get failing stops the step.
FLAGS=apt-get-fails run 0 "" bash "$step" build
[ $status -ne 0 ] || fail "apt-get failed, yet status 0"

# Each entry script starts with the step, and stops when it fails: the demo asks for what the
# build needs, the tests and CI for everything.
for entry in "scripts/demo.sh $build" "scripts/test.sh $every" ".ci/run $every"; do
  read -r script wanted <<< "$(words "$entry")"
  [[ " $wanted " == *" qemu-user "* ]] && wanted+=" $refused"
  FLAGS=apt-get-fails run 0 "" bash "$tree/$script"
  [ $status -ne 0 ] || fail "$script went on after a failed install"
  [ "$(tail -n 1 <<< "$log")" = "$(install_line "$wanted")" ] ||
    fail "$script installed: $log"
done
echo "install step: ok"
