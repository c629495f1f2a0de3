#!/usr/bin/env bash
# Cross-builds the Windows deliverables, the unit tests and the VST3 host test
# (scripts/build-windows.sh), then runs them under Wine on a virtual display:
# every test program through CTest, and the standalone app, which must show
# its window at the default scale and at 1.25, draw the windows it opens
# (menus, drop-downs, dialogs) and end soon after its window is closed. The
# screenshots and the logs land in build/windows/test-output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/scripts/display-probes.sh"

build="$root/build/windows"
output="$build/test-output"
export framebuffer_dir="$output/framebuffer"

if [ "${1:-}" != "--on-display" ]; then
    "$root/scripts/install-deps.sh" xdotool imagemagick
    "$root/scripts/build-windows.sh" all
    rm -rf "$output"
    mkdir -p "$framebuffer_dir"
    exec xvfb-run -a -s "$(display_server_args "$framebuffer_dir")" bash "${BASH_SOURCE[0]}" --on-display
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
    rm -rf "$scratch" "$framebuffer_dir" "$output"/*.ppm
}
trap cleanup EXIT

# One server for all the test processes. Wine's background services start
# with the prefix and live as long as the server: started here, they hold no
# test's output pipe open (CTest would wait on it until its timeout).
mkdir -p "$WINEPREFIX"
wineserver --persistent
wineboot --init >/dev/null 2>&1
# Wine waits up to 2 s for a window manager to confirm each window it hides,
# and this display has none: told so, Wine hides windows at once, as on a
# desktop, where a window manager answers at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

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

# start_standalone NAME: starts the app (its output in NAME.log) and waits
# for its window.
start_standalone() {
    wine "$standalone" >"$output/$1.log" 2>&1 &
    app=$!
    local tries=600
    while [ -z "$(window_geometry Tarnwell)" ] && kill -0 "$app" 2>/dev/null && [ $((tries--)) -gt 0 ]; do
        sleep 0.1
    done
    if [ -z "$(window_geometry Tarnwell)" ]; then
        echo "The Windows standalone did not show its window under Wine (see $output/$1.log)" >&2
        kill_standalone
        return 1
    fi
    # The app starts slower on a busy machine: its editor may paint seconds
    # after the window shows.
    if ! wait_until_drawn Tarnwell 120; then
        echo "The Windows standalone's window was not drawn within 120 s (see $output/$1.log)" >&2
        kill_standalone
        return 1
    fi
    sleep 2
}

kill_standalone() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
}

# close_standalone: closes the window with its close button, as a user does;
# the app must end within 3 s of the click.
close_standalone() {
    local x y w h start elapsed
    read -r x y w h <<< "$(window_geometry Tarnwell)"
    start=$(date +%s%N)
    xdotool mousemove $((x + w - 21)) $((y + 15)) click 1
    while kill -0 "$app" 2>/dev/null && [ $(($(date +%s%N) - start)) -lt 30000000000 ]; do
        sleep 0.05
    done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    if kill -0 "$app" 2>/dev/null; then
        echo "The Windows standalone still ran 30 s after its window was closed" >&2
    fi
    kill_standalone
    echo "The Windows standalone ended $elapsed ms after its window was closed (at most 3000 ms)"
    [ "$elapsed" -lt 3000 ]
}

# click_at X Y: clicks a point of the editor given in its logical 1600 x 820.
click_at() {
    xdotool mousemove $((editor_x + $1 * 85 / 100)) $((editor_y + $2 * 85 / 100)) click 1
}

# check_edge NAME SHOT BEFORE X Y WIDTH HEIGHT: the band around the window
# in SHOT is no blacker than in BEFORE, where the window was not there yet (a
# drop shadow that the display does not blend shows as a black band).
check_edge() {
    local now before
    now="$(edge_black_share "$2.ppm" "${@:4}")"
    before="$(edge_black_share "$3.ppm" "${@:4}")"
    if ! awk -v now="$now" -v before="$before" 'BEGIN { exit !(now < before + 0.2) }'; then
        echo "The $1 has a black band around it (black share $now, $before before it showed): $2.png" >&2
        return 1
    fi
    echo "The $1 has no black band around it (black share $now, $before before it showed)"
}

# check_window NAME TITLE X Y HOVER_X HOVER_Y CLOSE: a click on the editor at
# (X, Y) opens the window TITLE, which must be drawn with nothing black
# around it (NAME.png, against NAME-before.png) and follow the mouse to its
# point (HOVER_X, HOVER_Y) (NAME-hover.png), two expressions of the window's
# width w and height h. A click at that point (CLOSE "hovered") or on an
# empty spot of the editor ("outside") closes it, and the editor is drawn
# again where it was, with nothing black left there (NAME-closed.png).
check_window() {
    local name="$1" title="$2" close="$7" x y w h hx hy shot="$output/$1" found ok=true
    screenshot "$shot-before"
    click_at "$3" "$4"
    if ! wait_for_window "$title" 10; then
        echo "The $name did not open" >&2
        return 1
    fi
    sleep 2
    read -r x y w h <<< "$(window_geometry "$title")"
    hx=$(($5)) hy=$(($6))
    screenshot "$shot"
    if found="$(is_drawn "$shot.ppm" "$x" "$y" "$w" "$h")"; then
        echo "The $name is drawn ($found): $shot.png"
    else
        echo "The $name is not drawn ($found): $shot.png" >&2
        ok=false
    fi
    check_edge "$name" "$shot" "$shot-before" "$x" "$y" "$w" "$h" || ok=false

    xdotool mousemove $((x + hx)) $((y + hy))
    sleep 1
    screenshot "$shot-hover"
    found="$(region_difference "$shot.ppm" "$shot-hover.ppm" $((x + hx - 30)) $((y + hy - 6)) 60 12)"
    if awk -v d="$found" 'BEGIN { exit !(d >= 4) }'; then
        echo "The $name follows the mouse (mean change $found under it)"
    else
        echo "The $name did not follow the mouse (mean change $found): $shot-hover.png" >&2
        ok=false
    fi

    if [ "$close" = hovered ]; then
        xdotool click 1
    else
        click_at 470 40
    fi
    local tries=100
    while [ -n "$(window_geometry "$title")" ] && [ $((tries--)) -gt 0 ]; do sleep 0.1; done
    sleep 1
    screenshot "$shot-closed"
    found="$(region_difference "$shot.ppm" "$shot-closed.ppm" "$x" "$y" "$w" "$h")"
    awk -v d="$found" 'BEGIN { exit !(d >= 10) }' ||
        { echo "The $name still shows after it closed (mean change $found): $shot-closed.png" >&2; return 1; }
    local before after
    read -r before _ <<< "$(region_shares "$shot-before.ppm" $((x - 8)) $((y - 8)) $((w + 16)) $((h + 16)))"
    read -r after _ <<< "$(region_shares "$shot-closed.ppm" $((x - 8)) $((y - 8)) $((w + 16)) $((h + 16)))"
    awk -v after="$after" -v before="$before" 'BEGIN { exit !(after < before + 0.05) }' ||
        { echo "The $name left black behind (black share $after, $before before it opened): $shot-closed.png" >&2; return 1; }
    echo "The $name closed and the editor is drawn again where it was"
    $ok
}

# check_windows: the windows a user opens most, each a window of its own, at
# the first start (the editor at its default scale 0.85, at the bottom of
# the window between its side borders).
check_windows() {
    local x y w h border ok=true
    read -r x y w h <<< "$(window_geometry Tarnwell)"
    border=$(((w - 1360) / 2))
    editor_x=$((x + border))
    editor_y=$((y + h - border - 697))

    # The preset menu under the preset name, the first effect card's first
    # drop-down, and the save dialog with its Cancel button.
    check_window "preset menu" menu 793 31 40 10 outside || ok=false
    check_window "drop-down" menu 112 136 40 10 outside || ok=false
    check_window "save dialog" "Save preset" 1030 31 "w / 2 + 36" "h - 36" hovered || ok=false
    $ok
}


app_shown=true
screenshot "$output/desktop"
if start_standalone standalone; then
    screenshot "$output/standalone"
    echo "The Windows standalone showed its window under Wine: $output/standalone.png"
    check_edge "standalone's window" "$output/standalone" "$output/desktop" $(window_geometry Tarnwell) ||
        app_shown=false
    check_windows || app_shown=false
    close_standalone || app_shown=false
else
    app_shown=false
fi
if wine "$state_tool" 1.25 >"$output/state-tool.log" 2>&1; then
    if start_standalone standalone@1.25; then
        screenshot "$output/standalone@1.25"
        echo "The Windows standalone showed its window under Wine: $output/standalone@1.25.png"
        close_standalone || app_shown=false
    else
        app_shown=false
    fi
else
    echo "The state tool could not write the standalone's state (see $output/state-tool.log)" >&2
    app_shown=false
fi

$app_shown && $tests_passed
