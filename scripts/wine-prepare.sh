#!/usr/bin/env bash
# Makes a Wine prefix ready for tests: created if need be, a wineserver that stays up 30 s after
# its last client, and Wine's own background services already running. Each of them keeps the
# standard streams it was started with, so they are started here on /dev/null: started by a
# test, they would hold that test's output pipe open and keep ctest waiting.
# Usage: wine-prepare.sh PREFIX
set -euo pipefail
mkdir -p "$1"
# Wine takes only an absolute prefix.
export WINEPREFIX="$(cd "$1" && pwd)" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
# The server first, so that everything after runs under it; one already running (from an
# earlier preparation) refuses to start a second and is kept. Then wineboot creates the prefix
# or starts its services. Not a console program: one started without a terminal would leave
# Wine's desktop process behind, and while that runs, a console in a terminal gets no keys.
/usr/lib/wine/wineserver -p30 </dev/null >/dev/null 2>&1 || true
"$wine" wineboot </dev/null >/dev/null 2>&1
