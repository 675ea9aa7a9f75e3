# Sourced by the clean-system tests: debian_mirror SUITE prints the first archive apt's sources
# give for the release itself (not its updates or security), or nothing.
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
