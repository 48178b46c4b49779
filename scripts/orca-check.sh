#!/usr/bin/env bash
# Runs the window under the Orca screen reader on a virtual X server and prints what Orca spoke
# while keys are pressed as a user presses them: the start, say-all from the body, Tab and
# Shift+Tab into the Current System card onto "Detect again" and out of it, flat review,
# the walk through the cards with Down, Enter on the hardware line, the keypad keys on "Detect
# again", F5 after the PC changed, Enter on the Contact link without a mail program, and
# Ctrl+Shift+C. Three PCs, from registry files: hardware ready, blocked, not fully checked.
#
#   scripts/orca-check.sh [--ci] [BUILD_DIR]     (default build/dev)
#
# Needs Xvfb, dbus-run-session, at-spi2-core, orca, speech-dispatcher, xdotool, xclip, iconv and
# python3 (scripts/install-deps.sh installs them). --ci checks one PC instead of printing three:
# both verdicts heard at the start, say-all read past the first card, and Tab from the body
# onto "Detect again" naming its card once, before the button; it fails otherwise.
#
# What was spoken comes from speech itself: each PC gets a speech-dispatcher of its own whose
# output module appends every utterance to a file instead of playing it (a machine without
# sound has no audio device for the speech-dispatcher Orca would start for itself, and hangs
# in it). Each PC has its own runtime folder, D-Bus session and accessibility bus; the X
# display is one that Xvfb found free. Orca runs beside any other Orca of the same user (it is
# never started with --replace, which ends them all); its debug output is line-buffered, so
# that a step is over once both files stand still, and it is ended with SIGTERM. The script
# ends only the processes it started.
set -euo pipefail

ci=0
if [ "${1:-}" = --ci ]; then
    ci=1
    shift
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/dev}"
program="$build/src/gui/harrowmere"
[ -x "$program" ] || { echo "orca-check: build $program first" >&2; exit 2; }
for tool in Xvfb dbus-run-session orca speech-dispatcher xdotool xclip iconv python3; do
    command -v "$tool" > /dev/null || { echo "orca-check: $tool is missing" >&2; exit 2; }
done
modules=/usr/lib/speech-dispatcher-modules
[ -x "$modules/sd_generic" ] || modules=/usr/libexec/speech-dispatcher-modules
[ -x "$modules/sd_generic" ] || { echo "orca-check: sd_generic is missing" >&2; exit 2; }

work="$(mktemp -d)"
# ORCA_CHECK_KEEP=DIR keeps Orca's debug output and the speech files there.
keep="${ORCA_CHECK_KEEP:-}"
started=()
stop_started() {
    local pid
    for pid in "${started[@]}"; do
        kill -TERM "$pid" 2> /dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2> /dev/null || true
    done
    started=()
}
trap 'stop_started; rm -rf "$work"' EXIT

# The three PCs: an export whose appraisal blocks on TPM and processor; the same appraised
# ready; an export without an appraisal.
to_utf8() { iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r'; }
to_utf16() { { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } > "$1"; }
to_utf8 "$here/examples/windows10-pro-22h2-hardware-blocked.reg" | sed '1s/^\xef\xbb\xbf//' \
    > "$work/blocked.txt"
sed -e 's/"UpgEx"="Red"/"UpgEx"="Green"/; s/"UpgExU"="Red"/"UpgExU"="Green"/' \
    -e 's/"RedReason"="CpuFms Tpm"/"RedReason"="None"/' "$work/blocked.txt" > "$work/ready.txt"
to_utf16 "$work/blocked.reg" < "$work/blocked.txt"
to_utf16 "$work/ready.reg" < "$work/ready.txt"
cp "$here/examples/windows10-pro-22h2.reg" "$work/unknown.reg"

# No mail program: a stand-in for xdg-open that answers as xdg-open does where none is set up
# (the real one may start a web browser for a mailto: link instead).
mkdir -p "$work/bin"
cat > "$work/bin/xdg-open" << 'OPENER'
#!/bin/sh
echo "xdg-open: no method available for opening '$1'" >&2
exit 3
OPENER
chmod +x "$work/bin/xdg-open"

# A display that Xvfb finds free itself, and says on a file descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
started+=($!)
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "orca-check: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Orca as /usr/bin/orca starts it, with its debug file line-buffered and without the check for
# other Orcas of this user: those run in other sessions (other developers' displays), and this
# one is alone in its own D-Bus session.
cat > "$work/orca-launcher.py" << 'LAUNCHER'
import builtins, sys
debug_file = sys.argv[1]
orca_path = sys.argv[2]
real_open = builtins.open
def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
program = {"__name__": "orca_check", "__file__": orca_path, "open": line_buffered_open}
with real_open(orca_path) as source:
    exec(compile(source.read(), orca_path, "exec"), program)
program["otherOrcas"] = lambda: []
sys.argv = ["orca", "--debug-file=" + debug_file]
sys.exit(program["main"]())
LAUNCHER

run_pc() {
    # The window reads a copy; before F5 the copy becomes `changed`, another PC.
    local name="$1" changed="$work/$2.reg" pc="$work/pc-$1"
    local file="$pc/pc.reg" speech="$pc/speech.txt" debug="$pc/orca.debug"
    mkdir -p "$pc/run" "$pc/home" "$pc/speechd/modules"
    chmod 700 "$pc/run"
    cp "$work/$name.reg" "$file"
    : > "$speech"
    # Speech to a file: the generic module runs a command for each utterance. libao with its
    # null driver stands in for the audio device the module opens at start.
    cat > "$pc/speechd/speechd.conf" << CONF
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
LanguageDefaultModule "en" "file"
DefaultLanguage "en"
AudioOutputMethod "libao"
CONF
    cat > "$pc/speechd/modules/file.conf" << CONF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $speech"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-us" "en" "utf-8"
GenericLanguage "en-gb" "en" "utf-8"
AddVoice "en" "MALE1" "default"
CONF
    echo "default_driver=null" > "$pc/home/.libao"
    HOME="$pc/home" XDG_RUNTIME_DIR="$pc/run" XDG_CONFIG_HOME="$pc/home/.config" \
        XDG_DATA_HOME="$pc/home/.local/share" XDG_CACHE_HOME="$pc/home/.cache" \
        SPEECHD_ADDRESS="unix_socket:$pc/run/speechd.sock" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        PATH="$work/bin:$PATH" CI_CHECK="$ci" \
        dbus-run-session -- bash -s "$program" "$file" "$debug" "$speech" "$pc" "$changed" \
        "$modules" "$work/orca-launcher.py" "$(command -v orca)" << 'SESSION'
set -u
program="$1" file="$2" debug="$3" speech="$4" pc="$5" changed="$6" modules="$7"
launcher_py="$8" orca_path="$9"
started=()
# Ends what this session started, the last first (the window, Orca, then the buses and speech
# that Orca still talks to while it shuts down), each with SIGTERM; one still running 10 s
# later gets SIGKILL, so that a hung shutdown does not hang the check.
stop_started() {
    local i pid
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid="${started[$i]}"
        kill -TERM "$pid" 2> /dev/null || continue
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2> /dev/null; then
            echo "orca-check: pid $pid ignored SIGTERM for 10 s" >> "$pc/stopped.log"
            kill -KILL "$pid" 2> /dev/null
        fi
        wait "$pid" 2> /dev/null
    done
    started=()
}
trap stop_started EXIT
speech-dispatcher -s -t 0 -C "$pc/speechd" -m "$modules" -S "$pc/run/speechd.sock" \
    -P "$pc/run/speechd.pid" -L "$pc" > "$pc/speechd.log" 2>&1 &
started+=($!)
bus_launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$bus_launcher" ] || bus_launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher
"$bus_launcher" --launch-immediately > /dev/null 2>&1 &
started+=($!)
for _ in $(seq 1 50); do
    [ -S "$pc/run/speechd.sock" ] && break
    sleep 0.1
done
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2> /dev/null
gsettings set org.gnome.desktop.interface toolkit-accessibility true 2> /dev/null
: > "$debug"
# The Python that Orca's own first line names: another one on PATH may lack its modules.
orca_python="$(sed -n '1s/^#! *//p' "$orca_path")"
${orca_python:-python3} "$launcher_py" "$debug" "$orca_path" > "$pc/orca.log" 2>&1 &
orca=$!
started+=($orca)
# Orca is ready once it has said so in its debug output.
for _ in $(seq 1 300); do
    grep -q "ORCA: Starting registry" "$debug" 2> /dev/null && break
    sleep 0.1
done
# Waits until Orca has caught up: its debug output and the speech file both still for 1.5 s
# (at most 30 s).
settle() {
    local last="" now quiet=0 waited=0
    while [ "$waited" -lt 60 ] && [ "$quiet" -lt 3 ]; do
        now="$(wc -c < "$debug") $(wc -c < "$speech")"
        if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last="$now"
        sleep 0.5
        waited=$((waited + 1))
    done
}
settle
# Where each step starts in the speech file: its line count once Orca is done with the step
# before.
mark() { settle; printf '%s\t%s\n' "$(wc -l < "$speech")" "$1" >> "$pc/marks"; }
# Pressed as a user presses them (XTEST), into the focused window; then wait for Orca.
key() { xdotool key --clearmodifiers "$@"; settle; }
# A key that Orca takes for itself: what it did with it, from its debug output, goes beside
# what it said, so that the output shows the key reached Orca rather than the window.
orca_key() {
    local before
    before="$(wc -l < "$debug")"
    key "$1"
    tail -n "+$((before + 1))" "$debug" | grep -a -m1 "INFO: Handler is" |
        sed "s/.*INFO: Handler is /[Orca took $1: /; s/\$/]/" >> "$speech"
}
mark "start"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$program" --registry "$file" \
    > "$pc/app.log" 2>&1 &
app=$!
started+=($app)
window="$(xdotool search --sync --name 'Ternwick Harrowmere' | head -1)"
xdotool windowfocus --sync "$window"
mark "say-all from the body (KP_Add)"
key KP_Add
mark "Tab from the body onto Detect again"
key Tab
if [ "$CI_CHECK" = 1 ]; then
    mark end
    exit 0
fi
mark "Tab to the Contact link, Shift+Tab back onto Detect again, Shift+Tab to the body"
key Tab
key shift+Tab
key shift+Tab
mark "flat review at the top (KP_8 current line, KP_9 next line)"
key KP_Up
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do key KP_Prior; done
key Escape
mark "walk: Down through every text"
for i in $(seq 1 40); do key Down; done
mark "back to the body (Tab, Shift+Tab), Down to the hardware line, Enter, Down"
key Tab
key shift+Tab
for i in $(seq 1 10); do key Down; done
key Return
key Down
mark "Tab to Detect again; KP_7, KP_1 (flat review) and KP_Enter (where am I) go to Orca"
key Tab
orca_key KP_Home
orca_key KP_End
orca_key KP_Enter
mark "F5 from the button, after the PC changed"
cp "$changed" "$file"
key F5
mark "Tab to the Contact link, Enter (no mail program)"
key Tab
key Return
printf '%s\n' "[clipboard: $(xclip -o -selection clipboard 2> /dev/null)]" >> "$speech"
key Return
# Xvfb has no window manager to give the keyboard back to the window once the box is gone.
xdotool windowfocus --sync "$window"
settle
mark "Ctrl+Shift+C"
key ctrl+shift+c
mark end
SESSION
    if [ -n "$keep" ]; then
        mkdir -p "$keep/$name" && cp -r "$pc/." "$keep/$name/"
    fi
    if [ "$ci" = 1 ]; then
        return 0
    fi
    echo "===== $name (F5 after the file became $2)"
    print_steps "$pc"
}

# Each step's share of the speech file lies between its mark and the next.
print_steps() {
    local pc="$1" lines=() titles=() line title i
    while IFS=$'\t' read -r line title; do
        lines+=("$line")
        titles+=("$title")
    done < "$pc/marks"
    for i in "${!titles[@]}"; do
        [ "${titles[$i]}" = end ] && break
        echo "  -- ${titles[$i]}"
        sed -n "$((lines[i] + 1)),$((lines[i + 1]))p" "$pc/speech.txt" | grep -v -x " *" |
            sed 's/^/    /' || true
    done
}

if [ "$ci" = 1 ]; then
    run_pc blocked ready
    pc="$work/pc-blocked"
    print_steps "$pc"
    # The start: the title and both verdicts. Say-all: past the first card, to the last.
    step() { sed -n "$(($(sed -n "$1p" "$pc/marks" | cut -f1) + 1)),$(sed -n "$(($1 + 1))p" "$pc/marks" | cut -f1)p" "$pc/speech.txt"; }
    start="$(step 1)"
    said="$(step 2)"
    tabbed="$(step 3)"
    failed=0
    for expected in "Ternwick Harrowmere" "Upgrade status: Upgrade available" "Hardware: Blocked"; do
        grep -qF "$expected" <<< "$start" || { echo "orca-check: not heard at the start: $expected" >&2; failed=1; }
    done
    for expected in "Upgrade Assessment" "Edition Upgrade Options" "Hardware Readiness" \
        "Hardware verdict: Blocked"; do
        grep -qF "$expected" <<< "$said" || { echo "orca-check: say-all did not read: $expected" >&2; failed=1; }
    done
    # Tab from the body: the card's name once, with the button, not on its own.
    button="$(grep -c "^Current System Detect again push button" <<< "$tabbed" || true)"
    named="$(grep -o "Current System" <<< "$tabbed" | wc -l)"
    if [ "$button" != 1 ] || [ "$named" != 1 ]; then
        echo "orca-check: Tab onto Detect again did not name its card once, before it" >&2
        failed=1
    fi
    stop_started
    [ "$failed" = 0 ] && echo "orca-check: both verdicts at the start, say-all read every card," \
        "Tab into the card named it once"
    exit "$failed"
fi

run_pc ready blocked
run_pc blocked ready
run_pc unknown blocked
