# Screenshots of the X display and pixel probes of its windows (ImageMagick,
# netpbm, xwininfo), sourced by the test scripts that drive a program as a
# user does. Screen coordinates are the root window's.

# screenshot FILE: writes FILE.png, and FILE.ppm for the probes. ImageMagick
# shows windows of every depth as the screen does (xwd shows Wine's pop-up
# windows, which have a depth of their own, as black).
screenshot() {
    import -window root "$1.png"
    pngtopnm "$1.png" > "$1.ppm"
}

# window_geometry TITLE: "X Y WIDTH HEIGHT" of the topmost window with that
# title; nothing when there is none.
window_geometry() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | head -n 1 |
        grep -o '[0-9]\+x[0-9]\+[+-][0-9]\+[+-][0-9]\+' | head -n 1 |
        awk -F '[x+]' '{ print $3, $4, $1, $2 }'
}

# wait_for_window TITLE [SECONDS]: waits until a window with that title shows.
wait_for_window() {
    local tries=$(( ${2:-10} * 10 ))
    while [ -z "$(window_geometry "$1")" ] && [ $((tries--)) -gt 0 ]; do sleep 0.1; done
    [ -n "$(window_geometry "$1")" ]
}

# region_shares PPM X Y WIDTH HEIGHT: the shares (0 to 1) of the area's pixels
# that are black and that are bright enough to be text.
region_shares() {
    pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$1" | ppmtopgm | pgmhist -machine |
        awk '{ all += $2; if ($1 < 8) black += $2; if ($1 >= 150) bright += $2 }
             END { printf "%.3f %.3f\n", black / all, bright / all }'
}

# region_difference PPM PPM X Y WIDTH HEIGHT: the mean difference (0 to 255)
# between the two screenshots in the area.
region_difference() {
    local a b
    a="$(mktemp)" b="$(mktemp)"
    pamcut -left "$3" -top "$4" -width "$5" -height "$6" "$1" > "$a"
    pamcut -left "$3" -top "$4" -width "$5" -height "$6" "$2" > "$b"
    pamarith -difference "$a" "$b" | pamsumm -mean -brief | awk '{ printf "%.1f\n", $1 }'
    rm -f "$a" "$b"
}

# is_drawn PPM X Y WIDTH HEIGHT: whether the area shows a painted window, a
# background that is not black with some text on it; says what it found.
is_drawn() {
    local shares black bright
    shares="$(region_shares "$@")"
    read -r black bright <<< "$shares"
    echo "black share $black, text share $bright"
    awk -v black="$black" -v bright="$bright" 'BEGIN { exit !(black < 0.1 && bright > 0.01 && bright < 0.5) }'
}
