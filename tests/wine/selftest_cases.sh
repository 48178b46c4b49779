#!/usr/bin/env bash
# Harrowmere.exe --selftest under Wine, as a Windows user's PC would run it: the installation in
# the prefix's registry, the report in %TEMP% as HKCU\Environment sets it.
#   selftest_cases.sh HARROWMERE_EXE WINEPREFIX CASE
set -euo pipefail

exe=$1
prefix=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/wine/installation.sh
. "$here/installation.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

changes=''
temp_dir="$work/temp"
expect_ok=1
case "$case_name" in
windows10_pro_22h2)
    expected='{
  "ok": true,
  "product_name": "Windows 10 Pro",
  "edition": "Pro",
  "display_version": "22H2",
  "os_build": "19045.4317",
  "headline": "Upgrade available",
  "target": "Windows 11 24H2 / 25H2 / 26H1",
  "ui_status_pill": "Upgrade available"
}'
    ;;
windows11_24h2)
    changes='"ProductName"="Windows 10 Pro"
"CurrentBuildNumber"="26100"
"UBR"=dword:00000000
"DisplayVersion"="24H2"'
    expected='{
  "ok": true,
  "product_name": "Windows 11 Pro",
  "edition": "Pro",
  "display_version": "24H2",
  "os_build": "26100.0",
  "headline": "You'\''re up to date",
  "target": "Windows 11 24H2",
  "ui_status_pill": "You'\''re up to date"
}'
    ;;
non_ascii_temp)
    temp_dir="$work/tëmp ü—日本"
    changes='"ProductName"="Pro für Workstations — ü"
"EditionID"="ProfessionalWorkstation"'
    expected='{
  "ok": true,
  "product_name": "Windows 10 Pro for Workstations",
  "edition": "Pro for Workstations",
  "display_version": "22H2",
  "os_build": "19045.4317",
  "headline": "Upgrade available",
  "target": "Windows 11 24H2 / 25H2 / 26H1",
  "ui_status_pill": "Upgrade available"
}'
    ;;
missing_temp)
    temp_dir="$work/no such folder"
    expect_ok=0
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac

import_installation "$changes"
[[ $case_name == missing_temp ]] || mkdir -p "$temp_dir"
wine_run reg add 'HKCU\Environment' /v TEMP /t REG_SZ /d "$(windows_path "$temp_dir")" /f >/dev/null 2>&1

status=0
wine_run "$exe" --selftest >/dev/null 2>"$work/stderr" || status=$?
report="$temp_dir/hmr_selftest.json"

if [[ $expect_ok -eq 0 ]]; then
    if [[ $status -eq 0 ]]; then
        echo "case $case_name: exit status 0 although the report could not be written" >&2
        exit 1
    fi
    if [[ -e $report ]] || [[ -d $temp_dir && -n $(ls -A "$temp_dir") ]]; then
        echo "case $case_name: a report or a partial file was left behind" >&2
        exit 1
    fi
    echo "case $case_name: ok (exit $status, no file)"
    exit 0
fi

if [[ $status -ne 0 ]]; then
    echo "case $case_name: exit status $status" >&2
    cat "$work/stderr" >&2
    [[ -f $report ]] && cat "$report" >&2
    exit 1
fi
# Byte-exact: CRLF line ends, no line break after the closing brace.
printf '%s' "$expected" | sed 's/$/\r/' | head -c -1 >"$work/expected"
if ! cmp -s "$work/expected" "$report"; then
    echo "case $case_name: the report differs from the expected bytes" >&2
    diff <(od -c "$work/expected") <(od -c "$report") >&2 || true
    exit 1
fi
echo "case $case_name: ok"
