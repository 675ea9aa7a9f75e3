# Sourced by the clean-system tests: what making a clean Debian root needs, and where from.

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# debian_mirror SUITE prints the first archive apt's sources give for the release itself (not
# its updates or security), or nothing.
debian_mirror() {
  local suite=$1 mirror
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2> /dev/null |
             awk -v suite="$suite" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ &&
               $(i + 1) == suite) { print $i; exit } }' || true)
  if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list.d/*.sources 2> /dev/null | awk -v suite="$suite" '
      /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == suite) found = uri }
      /^$/ && found { print found; exit } END { if (found) print found }' | head -n 1 || true)
  fi
  echo "$mirror"
}

# Sets suite and mirror to this machine's release and the archive it comes from, or skips
# (status 77) with the reason: making a root needs root, debootstrap and a mirror in reach.
clean_root_needs() {
  [ "$(id -u)" -eq 0 ] || skip "making a Debian root and installing into it needs root"
  command -v debootstrap > /dev/null || skip "debootstrap is not installed"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$suite" ] || skip "/etc/os-release names no release"
  mirror=$(debian_mirror "$suite")
  [ -n "$mirror" ] || skip "apt's sources name no mirror for $suite"
  wget -q -T 15 -t 1 -O /dev/null "$mirror/dists/$suite/Release" ||
    skip "the mirror $mirror cannot be reached"
}
