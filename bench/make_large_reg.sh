#!/usr/bin/env bash
# Writes a registry export of about MEGABYTES MB to stdout, as reg export writes it (UTF-16LE
# with BOM, CRLF), or with "ansi" as a REGEDIT4 file (8-bit, CRLF): the CurrentVersion key of a
# Windows 10 Pro 22H2 PC followed by many subkeys.
#   bench/make_large_reg.sh MEGABYTES [utf16|ansi]
set -euo pipefail
megabytes=${1:-10}
format=${2:-utf16}
if [[ $format == ansi ]]; then
    header=REGEDIT4 chars=$((megabytes * 1000 * 1000)) encode=cat
else
    header="Windows Registry Editor Version 5.00" chars=$((megabytes * 1000 * 1000 / 2))
    encode="iconv -f UTF-8 -t UTF-16LE"
    printf '\xff\xfe'
fi
awk -v target="$chars" -v header="$header" 'BEGIN {
    print header
    print ""
    print "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]"
    print "\"ProductName\"=\"Windows 10 Pro\""
    print "\"EditionID\"=\"Professional\""
    print "\"DisplayVersion\"=\"22H2\""
    print "\"CurrentBuildNumber\"=\"19045\""
    print "\"UBR\"=dword:000010dd"
    print "\"CurrentVersion\"=\"6.3\""
    print "\"DigitalProductId\"=hex:a4,00,00,00,03,00,00,00,30,30,33,33,30,2d,38,30,30,30,30,2d,\\"
    print "  30,30,30,30,30,2d,41,41,34,34,34,00,00,00,00,00,00,00,00,00,00,00,00,00,00"
    chars = 400
    for (i = 0; chars < target; i++) {
        line = sprintf("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts\\Sub%06d]", i)
        print ""; print line
        v1 = sprintf("\"Font %d (TrueType)\"=\"font%06d.ttf\"", i, i)
        v2 = sprintf("\"Flags\"=dword:%08x", i)
        v3 = "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\"
        v4 = "  17,18,19,1a,1b,1c,1d,1e,1f"
        print v1; print v2; print v3; print v4
        chars += length(line) + length(v1) + length(v2) + length(v3) + length(v4) + 12
    }
}' | sed 's/$/\r/' | $encode
