#!/bin/sh
# Runs a Windows program under Wine in a throwaway prefix.
#   wine-run.sh PREFIX program.exe [args...]
#   wine-run.sh PREFIX --start-server   (create the prefix, keep one wineserver alive)
#   wine-run.sh PREFIX --stop-server
# winedbg is disabled so that a crash exits non-zero instead of sometimes passing as 0.
set -eu
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES='winedbg.exe=d;winemenubuilder.exe=d'
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=wineserver

case "${1:-}" in
--start-server)
    mkdir -p "$WINEPREFIX"
    # The server and the services wineboot starts outlive this command: they must not hold
    # the caller's output pipes, or CTest waits for them until its timeout.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    "$WINE64" wineboot -i </dev/null >/dev/null 2>&1
    ;;
--stop-server)
    "$WINESERVER" -k || true
    "$WINESERVER" -w
    ;;
*)
    exec "$WINE64" "$@"
    ;;
esac
