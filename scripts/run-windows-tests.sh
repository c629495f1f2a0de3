#!/usr/bin/env bash
# Cross-builds the Windows deliverables, the unit tests and the VST3 host test
# (scripts/build-windows.sh), then runs them under Wine on a virtual display:
# every test program through CTest, and the standalone app, which must show
# its window. The screenshot and the logs land in build/windows/test-output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$root/build/windows"
output="$build/test-output"

if [ "${1:-}" != "--on-display" ]; then
    "$root/scripts/build-windows.sh" all
    rm -rf "$output"
    mkdir -p "$output"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "${BASH_SOURCE[0]}" --on-display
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

# The standalone must start and show its window.
standalone="$build/Tarnwell_artefacts/Release/Standalone/Tarnwell.exe"
wine "$standalone" >"$output/standalone.log" 2>&1 &
app=$!

shown=false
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
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$output/standalone.png"
fi
kill "$app" 2>/dev/null || true

if $shown; then
    echo "The Windows standalone showed its window under Wine: $output/standalone.png"
else
    echo "The Windows standalone did not show its window under Wine (see $output/standalone.log)" >&2
fi
$shown && $tests_passed
