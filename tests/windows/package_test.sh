#!/usr/bin/env bash
# Makes the Windows zip in a temporary folder: the files it holds, and the packaged program
# under Wine: its version, its help, refused arguments as the Linux build shows them, its
# version resource, and the manual's examples of kovre.cnf for cmd.exe and of a listing
# written by Python, run as they stand. Arguments: the build folder, the project's version, the Wine prefix, the
# Linux build's program.
set -euo pipefail
build=$1
version=$2
wineprefix=$3
linux_program=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" > /dev/null)
package=$scratch/kovre-$version-win64.zip
[ -f "$package" ] || fail "no $package"
listed=$(python3 -m zipfile -l "$package" | awk 'NR > 1 {print $1}' | sort | tr '\n' ' ')
folder=kovre-$version-win64
[ "$listed" = "$folder/LICENSE.txt $folder/README.txt $folder/kovre.exe $folder/kovre.txt " ] ||
  fail "zip holds: $listed"

python3 -m zipfile -e "$package" "$scratch/unpacked"
# Each text file as Notepad and `type` read it: CR LF line ends only, plain ASCII or UTF-8
# with a byte order mark, no typographic punctuation that a console's code page shows as
# three other characters; and what each must say.
python3 - "$scratch/unpacked/$folder" "$version" <<'PYTHON' || fail "the zip's text files"
import re, sys
folder, version = sys.argv[1], sys.argv[2]
texts = {
    "README.txt": ["kovre.cnf", "Notepad", "CR LF", "cmd.exe", "PowerShell", "C:\\DATA\\PATHS.LST",
                   "%ERRORLEVEL%", "$LASTEXITCODE", "run.log", "kovre.txt", "LICENSE.txt", "MIT",
                   "Version " + version, "chcp 65001", "type kovre.txt", "type run.log"],
    "LICENSE.txt": ["MIT License", "Copyright (c) the KOVRE authors"],
    "kovre.txt": ["NAME", "C:\\Lists> ", "%ERRORLEVEL%", "Win32 error codes",
                  "L'entr\u00e9e d\u00e9passe la fin de fichier.", "Copyright the KOVRE authors",
                  "kovre /? | --help | -h", "chcp 65001", "type run.log", "console window",
                  "Ctrl-Break", "Task Scheduler", "status 130"],
}
# Unix manual pages' marks, and the Unix systems' words, that a manual for Windows users has
# no use for.
unix_only = {"kovre.txt": ["User Commands", "KOVRE(1)", "SEE ALSO", "$ printf", "Linux",
                           "terminal", "SIGINT", "SIGHUP", "cron", "tmux", "mode 300"]}
failed = False
def problem(name, what):
    global failed
    failed = True
    print(f"{name}: {what}")
for name, needed in texts.items():
    data = open(f"{folder}/{name}", "rb").read()
    if re.search(rb"(?<!\r)\n|\r(?!\n)", data):
        problem(name, "a line end that is not CR LF")
    bom = data.startswith(b"\xef\xbb\xbf")
    if not bom and not data.isascii():
        problem(name, "neither ASCII nor UTF-8 with a byte order mark")
    text = data.decode("utf-8-sig")
    punctuation = sorted(set(re.findall("[\u2000-\u206f\u2212]", text)))
    if punctuation:
        problem(name, "typographic punctuation " + " ".join(f"U+{ord(c):04X}" for c in punctuation))
    # Words as they stand, whatever the filling and justifying put between them.
    flat = " ".join(text.split())
    for part in needed:
        if part not in flat:
            problem(name, f"no {part!r}")
    for part in unix_only.get(name, []):
        if part in flat:
            problem(name, f"{part!r}")
    wide = [line for line in text.split("\r\n") if len(line) > 79]
    if wide:
        problem(name, f"{len(wide)} lines wider than 79 columns: {wide[0]!r}")
sys.exit(failed)
PYTHON
program=$scratch/unpacked/$folder/kovre.exe
# Runs the packaged program under Wine with the arguments given; leaves out, error, status.
run() {
  status=0
  out=$(WINEPREFIX=$wineprefix WINEDEBUG=-all /usr/lib/wine/wine64 "$program" "$@" \
          < /dev/null 2> "$scratch/error" | tr -d '\r') || status=$?
  error=$(tr -d '\r' < "$scratch/error")
}
run --version
[ "$out" = "kovre $version" ] || fail "the packaged program says: $out"
# The help as Windows users ask for it, naming the manual in the zip and Ctrl-C's status.
run '/?'
[ $status -eq 0 ] || fail "/? ends with $status: $error"
[[ "$out" == *"The manual: kovre.txt"* && "$out" == *"130     interrupted by Ctrl-C"* ]] ||
  fail "/? shows: $out"
# Arguments are read as UTF-16, so a refused one shows the bytes the Linux build shows,
# whatever the code page: characters of no code page, and one beyond 16 bits, included.
for argument in é 日本 $'\U0001F600'; do
  run "$argument"
  linux=$("$linux_program" "$argument" 2>&1) || true
  [ $status -eq 2 ] || fail "$argument: status $status"
  [ "$error" = "${linux/--help/\/?}" ] || fail "$argument: shown as $error, Linux: $linux"
done

# The version resource: the project's version as numbers and as text, a description and the
# licence.
python3 - "$program" "$version" <<'PYTHON' || fail "version resource"
import struct, sys
data = open(sys.argv[1], "rb").read()
version = sys.argv[2]
def value(name):
    key = (name + "\0").encode("utf-16-le")
    at = data.find(key)
    if at < 0:
        sys.exit(f"no {name}")
    at += len(key)
    at += (-at) % 4  # values are aligned on 32 bits
    end = data.find(b"\0\0", at)
    end += (end - at) % 2
    return data[at:end].decode("utf-16-le")
fixed = data.find(struct.pack("<I", 0xFEEF04BD))
if fixed < 0:
    sys.exit("no fixed file information")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, fixed + 8)
major, minor, patch = (int(part) for part in version.split("."))
numbers = ((major << 16) | minor, patch << 16)
if (file_ms, file_ls) != numbers or (product_ms, product_ls) != numbers:
    sys.exit(f"numeric version {file_ms:x}.{file_ls:x}, {product_ms:x}.{product_ls:x}")
for name, expected in (("FileVersion", version), ("ProductVersion", version)):
    if value(name) != expected:
        sys.exit(f"{name}: {value(name)}")
if "directory paths" not in value("FileDescription"):
    sys.exit(f"FileDescription: {value('FileDescription')}")
if "the KOVRE authors" not in value("LegalCopyright") or "MIT" not in value("LegalCopyright"):
    sys.exit(f"LegalCopyright: {value('LegalCopyright')}")
PYTHON

# The manifest Windows reads as it starts the program (resource 1 of type RT_MANIFEST, 24): it
# must be well-formed and declare the program long-path aware, or names past 260 characters
# fail on Windows.
python3 - "$program" <<'PYTHON' || fail "manifest"
import struct, sys
import xml.etree.ElementTree as ElementTree
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections, optional_size = struct.unpack_from("<2xH12xH", data, pe + 4)
optional = pe + 24
# The resource table is the third data directory of a PE32+ optional header.
resources_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
def offset(rva):
    for at in range(optional + optional_size, optional + optional_size + 40 * sections, 40):
        size, address, _, raw = struct.unpack_from("<4I", data, at + 8)
        if address <= rva < address + size:
            return rva - address + raw
    sys.exit(f"no section holds {rva:#x}")
base = offset(resources_rva)
def entry(table, wanted):
    names, ids = struct.unpack_from("<2H", data, base + table + 12)
    for at in range(base + table + 16, base + table + 16 + 8 * (names + ids), 8):
        key, value = struct.unpack_from("<2I", data, at)
        if wanted is None or key == wanted:
            return value & 0x7FFFFFFF
    sys.exit(f"no resource entry {wanted}")
leaf = entry(entry(entry(0, 24), 1), None)  # type, name, then whichever language
rva, size = struct.unpack_from("<2I", data, base + leaf)
manifest = ElementTree.fromstring(data[offset(rva):offset(rva) + size])
aware = manifest.find(".//{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware")
if aware is None or aware.text != "true":
    sys.exit("the manifest does not declare longPathAware")
PYTHON

# The manual's examples as a Windows user follows them: the listing written by its Python, the
# kovre.cnf written by its lines for cmd.exe, then the packaged program's run, which must make
# the path list the Linux build makes from the same files.
example=$scratch/example
mkdir -p "$example/DATA"
WINEPREFIX=$wineprefix WINEDEBUG=-all python3 - "$scratch/unpacked/$folder/kovre.txt" "$example" <<'PYTHON' || fail "the manual's examples"
import re, subprocess, sys, os
manual = open(sys.argv[1], encoding="utf-8-sig", newline="").read().split("\r\n")
example = sys.argv[2]
start = next(i for i, line in enumerate(manual) if "This Python writes a listing" in line) + 2
code = []
for line in manual[start:]:
    if not line.strip():
        break
    code.append(line[14:])
subprocess.run([sys.executable, "-c", "\n".join(code)], cwd=os.path.join(example, "DATA"),
               check=True)
commands = [line.split("> ", 1)[1] for line in manual
            if re.match(r"^ +C:\\Lists> echo .*kovre\.cnf$", line)]
if len(commands) != 2:
    sys.exit(f"the examples that write kovre.cnf: {commands}")
for command in commands:
    subprocess.run(["/usr/lib/wine/wine64", "cmd", "/c", command], cwd=example, check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
PYTHON
cp -r "$example" "$scratch/linux_example"
status=0
(cd "$example" && WINEPREFIX=$wineprefix WINEDEBUG=-all /usr/lib/wine/wine64 "$program" \
   > run.log < /dev/null) || status=$?
[ $status -eq 0 ] || fail "the manual's example: status $status: $(cat "$example/run.log")"
(cd "$scratch/linux_example" && "$linux_program" > run.log < /dev/null) ||
  fail "the manual's example on Linux: $(cat "$scratch/linux_example/run.log")"
[ -s "$example/DATA/PATHS.LST" ] || fail "the manual's example made no path list: $(ls "$example/DATA")"
cmp "$example/DATA/PATHS.LST" "$scratch/linux_example/DATA/PATHS.LST" ||
  fail "the manual's example: the path list differs from the Linux build's"
