# Screenshots of the X display and pixel probes of its windows (ImageMagick,
# netpbm, xwininfo), sourced by the test scripts that drive a program as a
# user does. Screen coordinates are the root window's.
#
# The screenshots are the display's framebuffer, which is what a user sees:
# the virtual X server keeps it in a file (display_server_args). Tools that
# assemble the screen from reads of single windows can disagree with it:
# xwd -root does so for Wine's windows (which have a colormap of their own)
# and shows a pop-up over the app's window as the black of the app window's
# covered part, where the screen shows the pop-up drawn.

# display_server_args DIR: the Xvfb options for a 2560 x 1440 screen that
# keeps its framebuffer in DIR, draws no cursor into it (a screenshot then
# shows the windows alone), and has a white root, so that anything black
# around a window shows.
display_server_args() {
    echo "-screen 0 2560x1440x24 -fbdir $1 -nocursor -wr"
}

# screenshot FILE: writes FILE.png, and FILE.ppm for the probes, from the
# framebuffer in $framebuffer_dir.
screenshot() {
    xwdtopnm "$framebuffer_dir/Xvfb_screen0" 2>/dev/null > "$1.ppm"
    pnmtopng "$1.ppm" > "$1.png"
}

# window_geometry TITLE: "X Y WIDTH HEIGHT" of the topmost window with that
# title; nothing when there is none.
window_geometry() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\": (" | head -n 1 |
        grep -o '[0-9]\+x[0-9]\+[+-]-\?[0-9]\+[+-]-\?[0-9]\+' | head -n 1 |
        awk -F '[x+]' '{ print $3, $4, $1, $2 }'
}

# wait_for_window TITLE [SECONDS]: waits until a window with that title shows.
wait_for_window() {
    local tries=$(( ${2:-10} * 10 ))
    while [ -z "$(window_geometry "$1")" ] && [ $((tries--)) -gt 0 ]; do sleep 0.1; done
    [ -n "$(window_geometry "$1")" ]
}

# wait_until_drawn TITLE [SECONDS]: waits until the window with that title
# shows painted (is_drawn) on the screen.
wait_until_drawn() {
    local frame tries=${2:-60} geometry
    frame="$(mktemp)"
    while [ $((tries--)) -gt 0 ]; do
        geometry="$(window_geometry "$1")"
        xwdtopnm "$framebuffer_dir/Xvfb_screen0" 2>/dev/null > "$frame"
        if [ -n "$geometry" ] && is_drawn "$frame" $geometry >/dev/null; then
            rm -f "$frame"
            return 0
        fi
        sleep 1
    done
    rm -f "$frame"
    return 1
}

# grey_counts PPM X Y WIDTH HEIGHT: the area's pixels, its black ones and its
# ones bright enough to be text.
grey_counts() {
    # A window may reach past the screen's edge: only what is on screen counts.
    local size
    size="$(pamfile -size "$1")"
    read -r left top width height <<< "$(awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" -v size="$size" 'BEGIN {
        split (size, s, " "); if (x < 0) { w += x; x = 0 } if (y < 0) { h += y; y = 0 }
        if (x + w > s[1]) w = s[1] - x; if (y + h > s[2]) h = s[2] - y; print x, y, w, h }')"
    pamcut -left "$left" -top "$top" -width "$width" -height "$height" "$1" | ppmtopgm | pgmhist -machine |
        awk '{ all += $2; if ($1 < 8) black += $2; if ($1 >= 150) bright += $2 }
             END { print all, black + 0, bright + 0 }'
}

# region_shares PPM X Y WIDTH HEIGHT: the shares (0 to 1) of the area's pixels
# that are black and that are bright enough to be text.
region_shares() {
    grey_counts "$@" | awk '{ printf "%.3f %.3f\n", $2 / $1, $3 / $1 }'
}

# edge_black_share PPM X Y WIDTH HEIGHT: the share (0 to 1) of black pixels
# in the 8-pixel band around the area, where a window's drop shadow lies.
edge_black_share() {
    local r=8
    { grey_counts "$1" $(($2 - r)) $(($3 - r)) $(($4 + 2 * r)) $(($5 + 2 * r))
      grey_counts "$@"; } |
        awk 'NR == 1 { all = $1; black = $2 } NR == 2 { all -= $1; black -= $2 }
             END { printf "%.3f\n", black / all }'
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
