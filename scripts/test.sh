#!/usr/bin/env bash
# Builds everything and runs every test: natively under AddressSanitizer + UBSan, then the
# Windows build under Wine. Installs what it needs first. Used by CI as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n==> %s\n' "$*" >&2; }

step "Installing missing packages"
scripts/install-deps.sh test

step "Fuzzing the .reg reader and the value decoding (30 s each)"
scripts/fuzz.sh 30

step "Native build and tests (AddressSanitizer + UBSan)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j2
ctest --preset ci -j2

step "Windows build (MinGW-w64) and tests under Wine"
cmake --preset windows-core >/dev/null
cmake --build --preset windows-core -j2
ctest --preset windows-core --timeout 300

step "All tests passed"
