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

windows10_report() {
    printf '%s' '{
  "ok": true,
  "product_name": "Windows 10 Pro",
  "edition": "Pro",
  "display_version": "22H2",
  "os_build": "19045.4317",
  "headline": "Upgrade available",
  "target": "Windows 11 24H2 / 25H2 / 26H1",
  "ui_status_pill": "Upgrade available"
}'
}

changes=''
temp_dir="$work/temp"
expect_ok=1
mounted=''
trap '[[ -z $mounted ]] || umount -l "$mounted"; rm -rf "$work"' EXIT
case "$case_name" in
windows10_pro_22h2)
    expected=$(windows10_report)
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
planted_link | dangling_link)
    # Another user's file (or a name that does not exist yet) behind a link at the report's
    # name in a shared %TEMP%: the report replaces the link, the target stays as it was.
    expected=$(windows10_report)
    ;;
full_disk)
    # %TEMP% on a full 16 KiB tmpfs that already holds an older report.
    expect_ok=0
    ;;
no_platform)
    # Qt cannot start (no such platform plugin): a failure report and status 1, not an abort.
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
report="$temp_dir/hmr_selftest.json"

case "$case_name" in
planted_link)
    mkdir "$work/elsewhere"
    printf 'not yours' >"$work/elsewhere/foreign.txt"
    ln -s "$work/elsewhere/foreign.txt" "$report"
    ;;
dangling_link)
    mkdir "$work/elsewhere"
    ln -s "$work/elsewhere/created-through-link.txt" "$report"
    ;;
full_disk)
    if ! mount -t tmpfs -o size=16k tmpfs "$temp_dir" 2>"$work/mount-error"; then
        echo "case $case_name: skipped: cannot mount a tmpfs here ($(cat "$work/mount-error"))"
        exit 77
    fi
    mounted=$temp_dir
    printf 'an older report' >"$report"
    head -c 1M /dev/zero >"$temp_dir/filler" 2>/dev/null || true
    ;;
esac

status=0
if [[ $case_name == no_platform ]]; then
    # Wine passes no QT_ variable to a Windows program; the WINE prefix gets it through.
    WINEQT_QPA_PLATFORM=hmr-bogus wine_run "$exe" --selftest >/dev/null 2>"$work/stderr" ||
        status=$?
else
    wine_run "$exe" --selftest >/dev/null 2>"$work/stderr" || status=$?
fi

case "$case_name" in
planted_link | dangling_link)
    if [[ -L $report ]]; then
        echo "case $case_name: the link is still at the report's name" >&2
        exit 1
    fi
    if [[ $case_name == planted_link && $(cat "$work/elsewhere/foreign.txt") != 'not yours' ]]; then
        echo "case $case_name: the link's target was written" >&2
        exit 1
    fi
    if [[ $case_name == dangling_link && -e $work/elsewhere/created-through-link.txt ]]; then
        echo "case $case_name: a file was created through the link" >&2
        exit 1
    fi
    ;;
full_disk)
    if [[ $status -eq 0 ]]; then
        echo "case $case_name: exit status 0 although the disk is full" >&2
        exit 1
    fi
    if [[ $(cat "$report") != 'an older report' ]] ||
        [[ $(ls -A "$temp_dir" | tr '\n' ' ') != 'filler hmr_selftest.json ' ]]; then
        echo "case $case_name: the older report was changed or a partial file was left" >&2
        ls -la "$temp_dir" >&2
        exit 1
    fi
    echo "case $case_name: ok (exit $status, older report kept)"
    exit 0
    ;;
no_platform)
    if [[ $status -ne 1 ]]; then
        echo "case $case_name: exit status $status, expected 1" >&2
        exit 1
    fi
    # CRLF line ends; the traceback names the step and Qt's own words.
    if ! tr -d '\r' <"$report" | grep -q '"ok": false' ||
        ! grep -q 'start the application\\nQt fatal error: ' "$report"; then
        echo "case $case_name: no failure report naming the step and Qt's message" >&2
        cat "$report" >&2 || true
        exit 1
    fi
    echo "case $case_name: ok (exit 1, failure report)"
    exit 0
    ;;
esac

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
