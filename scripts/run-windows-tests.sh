#!/usr/bin/env bash
# Cross-builds the Windows deliverables, the unit tests and the VST3 host test
# (scripts/build-windows.sh), then runs them under Wine on a virtual display:
# every test program through CTest, and the standalone app, which must show
# its window at the default scale and at 1.25. The screenshots and the logs
# land in build/windows/test-output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$root/build/windows"
output="$build/test-output"

if [ "${1:-}" != "--on-display" ]; then
    "$root/scripts/build-windows.sh" all
    rm -rf "$output"
    mkdir -p "$output"
    exec xvfb-run -a -s "-screen 0 2560x1440x24" bash "${BASH_SOURCE[0]}" --on-display
fi

# Everything below runs on the virtual display, in a Wine prefix and a HOME of
# its own that go when the run ends. The tests point the prefix's
# application-data folder at their own temporary folders.
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarnwell-wine.XXXXXX")"
export WINEPREFIX="$scratch/prefix"
export HOME="$scratch/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono or Gecko installer prompts
mkdir -p "$HOME"
# Without a sound card the standalone still gets audio callbacks.
echo 'pcm.!default { type null }' > "$HOME/.asoundrc"

cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# One server for all the test processes. Wine's background services start
# with the prefix and live as long as the server: started here, they hold no
# test's output pipe open (CTest would wait on it until its timeout).
mkdir -p "$WINEPREFIX"
wineserver --persistent
wineboot --init >/dev/null 2>&1

tests_passed=true
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 \
    --output-log "$output/ctest.log" || tests_passed=false

# The standalone must start and show its window, once at the default scale and
# once at 1.25 (from the state that the state tool leaves for it to restore).
# It runs with automatic update checks off, in an application-data folder of
# its own.
export TARNWELL_TEST_APPDATA="$(winepath -w "$scratch/appdata")"
mkdir -p "$scratch/appdata/Marrowfield/Tarnwell"
printf '<?xml version="1.0"?>\n<TARNWELL_SETTINGS autoUpdateCheck="0"/>\n' \
    > "$scratch/appdata/Marrowfield/Tarnwell/Settings.xml"
standalone="$build/Tarnwell_artefacts/Release/Standalone/Tarnwell.exe"
state_tool="$build/tests/app/tarnwell_standalone_state.exe"

# show_standalone NAME: starts the app, waits for its window, writes NAME.png.
show_standalone() {
    local name="$1" shown=false
    wine "$standalone" >"$output/$name.log" 2>&1 &
    local app=$!

    for _ in $(seq 120); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"Tarnwell"'; then
            shown=true
            break
        fi
        kill -0 "$app" 2>/dev/null || break
        sleep 0.5
    done

    if $shown; then
        sleep 5   # let the editor paint
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$output/$name.png"
        echo "The Windows standalone showed its window under Wine: $output/$name.png"
    else
        echo "The Windows standalone did not show its window under Wine (see $output/$name.log)" >&2
    fi
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    $shown
}

app_shown=true
show_standalone standalone || app_shown=false
if wine "$state_tool" 1.25 >"$output/state-tool.log" 2>&1; then
    show_standalone standalone@1.25 || app_shown=false
else
    echo "The state tool could not write the standalone's state (see $output/state-tool.log)" >&2
    app_shown=false
fi

$app_shown && $tests_passed
