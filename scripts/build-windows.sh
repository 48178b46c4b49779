#!/usr/bin/env bash
# Builds the Windows deliverable on Debian/Ubuntu: a static Qt for MinGW-w64 (once, cached
# outside the repo; about 20-40 minutes on 2 cores, progress on the terminal), then
# Harrowmere.exe and harrowmere-cli.exe, and stages them with the licence notices and the
# program's source in dist/windows/.
#   scripts/build-windows.sh          prints the dist folder as its last line
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test >&2
HARROWMERE_QT_MINGW=$(scripts/build-qt-mingw.sh | tail -n 1)
export HARROWMERE_QT_MINGW
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target harrowmere harrowmere-cli >&2

dist=dist/windows
rm -rf "$dist"
mkdir -p "$dist"
cp build/windows/src/gui/Harrowmere.exe build/windows/src/harrowmere-cli.exe "$dist/"
cp -r packaging/windows/licenses packaging/windows/THIRD-PARTY-NOTICES.txt "$dist/"
# The LGPL lets users relink against their own Qt: ship the program's source beside it.
git archive --format=zip --prefix=harrowmere-source/ -o "$dist/harrowmere-source.zip" HEAD
echo "$PWD/$dist"
