#!/usr/bin/env bash
# Installs the build into a temporary prefix and makes its Debian package in a temporary
# folder: the files each holds, the installed program's version, a manual that renders and
# lints without a warning, the packaged program's hardening, and lintian without a tag.
# Arguments: the build folder, the project's version, the package's Debian architecture, and
# for a cross build the emulator that runs its program.
set -euo pipefail
build=$1
version=$2
architecture=$3
shift 3
emulator=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
installed=$(cd "$scratch/prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/kovre ./share/doc/kovre/changelog.gz ./share/doc/kovre/copyright \
./share/lintian/overrides/kovre ./share/man/man1/kovre.1.gz " ] || fail "installed: $installed"
[ "$("${emulator[@]}" "$scratch/prefix/bin/kovre" --version)" = "kovre $version" ] ||
  fail "installed version"

# Compressed as Debian's policy asks (gzip -9n), and the manual that was built.
compressed=$scratch/prefix/share/man/man1/kovre.1.gz
gzip -t "$compressed" || fail "manual: not gzip"
manual=$scratch/kovre.1
gzip -dc "$compressed" > "$manual"
cmp -s "$manual" "$build/kovre.1" || fail "manual: not the built one"
# The header's flags (no name kept), time stamp (none) and extra flags (best compression).
header=$(od -An -tu1 -j3 -N6 "$compressed" | tr -s ' ' | sed 's/^ //')
[ "$header" = "0 0 0 0 0 2" ] || fail "manual: gzip header $header"
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 > /dev/null)
[ -z "$warnings" ] || fail "man: $warnings"
warnings=$(groff -ww -z -man "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
if command -v mandoc > /dev/null; then
  mandoc -T lint -W warning "$manual" || fail "mandoc lint"
else
  echo "mandoc is not installed: linted with groff only"
fi

# The manual's examples as a user follows them: the listing written by its Python and
# kovre.cnf by its printf, then a run of the installed program on them.
example=$scratch/example
mkdir -p "$example"
MANWIDTH=80 man -l "$manual" 2> /dev/null > "$scratch/manual.txt"
python3 - "$scratch/manual.txt" "$example" <<'PYTHON' || fail "the manual's examples"
import subprocess, sys
manual = open(sys.argv[1], encoding="utf-8").read().split("\n")
start = next(i for i, line in enumerate(manual) if "This Python writes a listing" in line) + 2
code = []
for line in manual[start:]:
    if not line.strip():
        break
    code.append(line[14:])
subprocess.run([sys.executable, "-c", "\n".join(code)], cwd=sys.argv[2], check=True)
printf = [line.strip()[2:] for line in manual if line.strip().startswith("$ printf 'PATHS.LST")]
if len(printf) != 1:
    sys.exit(f"the example that writes kovre.cnf: {printf}")
subprocess.run(["sh", "-c", printf[0]], cwd=sys.argv[2], check=True)
PYTHON
status=0
(cd "$example" && "${emulator[@]}" "$scratch/prefix/bin/kovre" > run.log < /dev/null) || status=$?
[ $status -eq 0 ] || fail "the manual's examples: status $status: $(cat "$example/run.log")"
lines=$(tr -d '\r' < "$example/PATHS.LST" | iconv -f CP850 -t UTF-8 | paste -sd ' ')
[ "$lines" = 'C:\FILES\A C:\FILES\CAFÉ' ] || fail "the manual's examples made: $lines"

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" > /dev/null)
package=$scratch/kovre_${version}_${architecture}.deb
[ -f "$package" ] || fail "no package: $(ls "$scratch")"
[ "$(dpkg-deb -f "$package" Package Version Architecture)" = "Package: kovre
Version: $version
Architecture: $architecture" ] || fail "control: $(dpkg-deb -f "$package")"
# The maintainer is the project, no person; the libraries the program links are declared,
# so apt on a clean system pulls them in.
maintainer=$(dpkg-deb -f "$package" Maintainer)
[ "$maintainer" = "The KOVRE authors <kovre@kovre.invalid>" ] || fail "maintainer: $maintainer"
depends=$(dpkg-deb -f "$package" Depends)
for library in libc6 libstdc++6 libgcc-s1; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done
dpkg-deb --fsys-tarfile "$package" | tar -xOf - ./usr/share/doc/kovre/copyright \
  > "$scratch/copyright"
grep -qx "License: Expat" "$scratch/copyright" && grep -q "^Copyright: 2026 the KOVRE authors$" \
  "$scratch/copyright" || fail "copyright file: $(head -n 9 "$scratch/copyright")"
files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ')
[ "$files" = "./usr/bin/kovre ./usr/share/doc/kovre/changelog.gz ./usr/share/doc/kovre/copyright \
./usr/share/lintian/overrides/kovre ./usr/share/man/man1/kovre.1.gz " ] ||
  fail "package files: $files"
[ "$(dpkg-deb -f "$package" Suggests)" = man-db ] || fail "Suggests: $(dpkg-deb -f "$package" Suggests)"
dpkg-deb -x "$package" "$scratch/unpacked"
changelog=$(gzip -dc "$scratch/unpacked/usr/share/doc/kovre/changelog.gz" | head -n 1)
[ "$changelog" = "kovre ($version) unstable; urgency=medium" ] || fail "changelog: $changelog"

# The packaged program's hardening, as hardening-check reads it: a position-independent
# executable, relocations read-only and bound at start, the stack protector; stripped of the
# compiler's notes and comment.
program=$scratch/unpacked/usr/bin/kovre
header=$(readelf -h "$program")
dynamic=$(readelf -d "$program")
segments=$(readelf -lW "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q "Type: *DYN" <<< "$header" || fail "not position-independent"
grep -q "FLAGS_1.*PIE" <<< "$dynamic" || fail "no PIE flag"
grep -q GNU_RELRO <<< "$segments" || fail "no RELRO segment"
grep -q "(FLAGS).*BIND_NOW" <<< "$dynamic" || fail "not bound at start"
grep -q " __stack_chk_fail@" <<< "$symbols" || fail "no stack protector"
sections=$(readelf -SW "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\).*/\1/p')
[ -n "$sections" ] || fail "no sections read"
! grep -qx -e .comment -e .note <<< "$sections" || fail "unneeded sections: $sections"

# Lintian, every tag down to the pedantic ones; its overrides (doc/lintian-overrides) say why
# each does not apply.
lintian_log=$scratch/lintian.log
lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental "$package" \
  > "$lintian_log" 2>&1 || fail "lintian: $(cat "$lintian_log")"
! grep -v "^running with root privileges" "$lintian_log" || fail "lintian tags (above)"
echo "install and package: ok"
