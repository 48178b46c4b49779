#!/usr/bin/env bash
# Checks the version record of a Windows executable, read back under Wine.
#   version_record.sh WINEPREFIX VERSION_PROBE_EXE FILE PRODUCT_NAME
set -euo pipefail
prefix=$1
probe=$2
file=$3
product_name=$4
here=$(cd "$(dirname "$0")" && pwd)

actual=$("$here/wine-run.sh" "$prefix" "$probe" "$file" | tr -d '\r' | grep -v '^FileDescription=')
expected="FixedFileVersion=1.0.0.0
FixedProductVersion=1.0.0.0
FileVersion=1.0.0.0
ProductVersion=1.0.0.0
ProductName=$product_name
CompanyName=Ternwick"
if [[ $actual != "$expected" ]]; then
    echo "version record of $file differs:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    exit 1
fi
echo "$actual"
