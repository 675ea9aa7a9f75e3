#!/usr/bin/env bash
# Makes the Windows zip in a temporary folder: the files it holds, and the packaged program's
# version under Wine. Arguments: the build folder, the project's version, the Wine prefix.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" > /dev/null)
package=$scratch/kovre-$version-win64.zip
[ -f "$package" ] || fail "no $package"
listed=$(python3 -m zipfile -l "$package" | awk 'NR > 1 {print $1}' | sort | tr '\n' ' ')
folder=kovre-$version-win64
[ "$listed" = "$folder/README.md $folder/kovre.exe $folder/kovre.txt " ] ||
  fail "zip holds: $listed"

python3 -m zipfile -e "$package" "$scratch/unpacked"
grep -q "^NAME" "$scratch/unpacked/$folder/kovre.txt" || fail "the manual as text has no NAME"
shown=$(WINEPREFIX=$3 WINEDEBUG=-all /usr/lib/wine/wine64 "$scratch/unpacked/$folder/kovre.exe" \
          --version < /dev/null | tr -d '\r')
[ "$shown" = "kovre $version" ] || fail "the packaged program says: $shown"
