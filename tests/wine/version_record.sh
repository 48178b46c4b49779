#!/usr/bin/env bash
# Checks the version record of a Windows executable, read back under Wine.
#   version_record.sh WINEPREFIX VERSION_PROBE_EXE FILE PRODUCT_NAME PUBLISHER VERSION
# VERSION is the four-part file version, e.g. 1.0.0.0.
set -euo pipefail
prefix=$1
probe=$2
file=$3
product_name=$4
publisher=$5
version=$6
here=$(cd "$(dirname "$0")" && pwd)

actual=$("$here/wine-run.sh" "$prefix" "$probe" "$file" | tr -d '\r' | grep -v '^FileDescription=')
expected="FixedFileVersion=$version
FixedProductVersion=$version
FileVersion=$version
ProductVersion=$version
ProductName=$product_name
CompanyName=$publisher"
if [[ $actual != "$expected" ]]; then
    echo "version record of $file differs:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
echo "$actual"
