#!/bin/bash
# What only a real X server with a window manager shows of the window: its size
# and place on a 1280 x 1024 screen at 100 % and 150 %, the focus frame on the
# gender list after three Enters, the wheel over a list without the focus, the
# whole heart's size and place, a second window's place, the details window
# opened and closed by keyboard, the whole heart's question under keys typed at
# 0 ms, the end by TERM with the exported templates, and the window on a
# 1366 x 768 screen at 150 %.
# Exits 77 (skipped) when a tool is missing.
#
# usage: xvfb_check.sh NORMVALS-GUI [PICTURE-FOLDER]
set -euo pipefail

gui=$1
pictures=${2:-}
for tool in Xvfb openbox xdotool xprop xwininfo import compare convert bc; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (xvfb, openbox, xdotool, x11-utils, imagemagick)"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# The X server picks a free display itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] && break
    sleep 0.1
done
[[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] ||
    { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }

# start NAME [ENV=VALUE...] -- [OPTIONS...]: starts a window, sets $wid.
start() {
    local name=$1 envs=()
    shift
    while [[ $1 != -- ]]; do envs+=("$1"); shift; done
    shift
    local before
    before=$(xdotool search --onlyvisible --name '^Normal values$' 2>/dev/null | sort || true)
    env "${envs[@]}" "$gui" "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    wid=
    for _ in $(seq 200); do
        wid=$(comm -13 <(echo "$before") \
            <(xdotool search --onlyvisible --name '^Normal values$' 2>/dev/null | sort) | head -n1)
        [[ -n $wid ]] && break
        sleep 0.1
    done
    [[ -n $wid ]] || { cat "$work/$name.log"; echo "no window for $name"; exit 1; }
    sleep 1 # mapped, framed and painted
}

# geometry: X Y WIDTH HEIGHT of the client area, then the frame's extents.
geometry() {
    local info
    info=$(xwininfo -id "$wid")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
    HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
    local extents
    extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r FL FR FT FB <<<"${extents:-0,0,0,0}"
}

# crop FILE LEFT TOP WIDTH HEIGHT: a part of the window, in design pixels.
crop() {
    local sx sy
    sx=$(echo "$WIDTH / 805" | bc -l)
    sy=$(echo "$HEIGHT / 519" | bc -l)
    local x y w h
    x=$(printf '%.0f' "$(echo "$X + $2 * $sx" | bc -l)")
    y=$(printf '%.0f' "$(echo "$Y + $3 * $sy" | bc -l)")
    w=$(printf '%.0f' "$(echo "$4 * $sx" | bc -l)")
    h=$(printf '%.0f' "$(echo "$5 * $sy" | bc -l)")
    import -silent -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
differs() { # number of pixels that differ between two pictures
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
picture() {
    [[ -n $pictures ]] || return 0
    mkdir -p "$pictures"
    import -silent -window root -crop "$((WIDTH + FL + FR))x$((HEIGHT + FT + FB))+$((X - FL))+$((Y - FT))" \
        +repage "$pictures/$1.png"
}

typical=(--parameter aortic-valve --years 45 --sex M --height 175 --weight 80 --value 20)
narrow=no
[[ $(fc-list : family) == *'Liberation Sans Narrow'* ]] && narrow=yes

for scale in 1 1.5; do
    start "typical-$scale" QT_SCALE_FACTOR=$scale -- "${typical[@]}"
    geometry
    # The pointer rests on the window (the legend), which has the input focus.
    xdotool mousemove "$((X + 400))" "$((Y + HEIGHT - 10))"
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    sleep 0.3
    # The whole window, frame included, lies on the screen.
    if ((X - FL >= 0 && Y - FT >= 0 && X + WIDTH + FR <= 1280 && Y + HEIGHT + FB <= 1024)); then
        ok "at $scale the window ($WIDTH x $HEIGHT at $X,$Y) is on the screen"
    else
        fail "at $scale the window ($WIDTH x $HEIGHT at $X,$Y, frame $FL,$FR,$FT,$FB) leaves the screen"
    fi
    want_w=$(printf '%.0f' "$(echo "805 * $scale" | bc -l)")
    want_h=$(printf '%.0f' "$(echo "519 * $scale" | bc -l)")
    if [[ $narrow == yes ]]; then
        if ((WIDTH - want_w <= 1 && want_w - WIDTH <= 1 && HEIGHT - want_h <= 1 && want_h - HEIGHT <= 1)); then
            ok "at $scale the window manager shows ${WIDTH} x ${HEIGHT} (805 x 519 as designed)"
        else
            fail "at $scale the window is $WIDTH x $HEIGHT, not $want_w x $want_h"
        fi
    fi
    # The export button is there: its face is not the white of the window.
    crop "$work/button.png" 725 116 60 52
    if [[ $(convert "$work/button.png" -format '%[fx:mean<0.99]' info:) == 1 ]]; then
        ok "at $scale the export button is shown"
    else
        fail "at $scale the export button is missing"
    fi
    picture "typical-$scale"

    # Focus frame: three Enters from the years field reach the gender list.
    crop "$work/sex-before.png" 345 4 44 30
    xdotool key --delay 300 Return Return Return
    sleep 1
    crop "$work/sex-after.png" 345 4 44 30
    if (($(differs "$work/sex-before.png" "$work/sex-after.png") > 0)); then
        ok "at $scale the gender list shows its focus after three Enters"
    else
        fail "at $scale the gender list shows no focus after three Enters"
    fi
    picture "focus-$scale"

    # The wheel over the parameter list, which has no focus, changes nothing.
    # (The pointer rests on it first: a list under the pointer looks lighter.)
    xdotool mousemove "$(printf '%.0f' "$(echo "$X + 390 * $WIDTH / 805" | bc -l)")" \
        "$(printf '%.0f' "$(echo "$Y + 128 * $HEIGHT / 519" | bc -l)")"
    sleep 0.5
    crop "$work/param-before.png" 98 113 585 30
    crop "$work/grid-before.png" 4 184 797 60
    xdotool click 5
    sleep 0.3
    xdotool click 5
    sleep 0.5
    crop "$work/param-after.png" 98 113 585 30
    crop "$work/grid-after.png" 4 184 797 60
    if (($(differs "$work/param-before.png" "$work/param-after.png") == 0 &&
        $(differs "$work/grid-before.png" "$work/grid-after.png") == 0)); then
        ok "at $scale the wheel over the parameter list without focus changes nothing"
    else
        fail "at $scale the wheel turned the parameter list without its focus"
    fi
    # The gender list has the focus: there the wheel turns it.
    xdotool mousemove "$(printf '%.0f' "$(echo "$X + 367 * $WIDTH / 805" | bc -l)")" \
        "$(printf '%.0f' "$(echo "$Y + 19 * $HEIGHT / 519" | bc -l)")"
    sleep 0.5
    crop "$work/sex-hover.png" 345 4 44 30
    xdotool click 5
    sleep 0.5
    crop "$work/sex-wheel.png" 345 4 44 30
    if (($(differs "$work/sex-hover.png" "$work/sex-wheel.png") > 0)); then
        ok "at $scale the wheel turns the focused gender list"
    else
        fail "at $scale the wheel does not reach the focused gender list (no control)"
    fi

    # The whole heart by Ctrl+H lies on the screen with its frame (its
    # parameters scroll); Escape closes it and leaves the main window.
    main=$wid
    xdotool key ctrl+h
    heart=
    for _ in $(seq 50); do
        heart=$(xdotool search --onlyvisible --name '^Whole heart$' 2>/dev/null | head -n1 || true)
        [[ -n $heart ]] && break
        sleep 0.1
    done
    if [[ -n $heart ]]; then
        sleep 1
        wid=$heart
        geometry
        if ((X - FL >= 0 && Y - FT >= 0 && X + WIDTH + FR <= 1280 && Y + HEIGHT + FB <= 1024)); then
            ok "at $scale the whole heart ($WIDTH x $HEIGHT at $X,$Y) is on the screen"
        else
            fail "at $scale the whole heart ($WIDTH x $HEIGHT at $X,$Y, frame $FL,$FR,$FT,$FB) leaves the screen"
        fi
        picture "whole-heart-$scale"
        xdotool key Escape
        sleep 0.5
        xdotool search --onlyvisible --name '^Whole heart$' >/dev/null 2>&1 &&
            fail "at $scale Escape leaves the whole heart open"
    else
        fail "at $scale Ctrl+H opens no whole-heart window"
    fi
    wid=$main
    xdotool windowactivate --sync "$wid" 2>/dev/null || true
    xdotool key Escape
    sleep 0.5
done

# The details of a row by keyboard only: Shift+Tab from the years field to the
# grid (the last control in the order), Enter opens them in a
# window of their own on the screen, which takes the keys; Escape closes it and
# leaves the main window.
start details -- "${typical[@]}"
main=$wid
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --delay 150 shift+Tab Return
details=
for _ in $(seq 50); do
    details=$(xdotool search --onlyvisible --name '^Row details: S\.B\.Capps et al\., 2000$' 2>/dev/null |
        head -n1 || true)
    [[ -n $details ]] && break
    sleep 0.1
done
if [[ -n $details ]]; then
    ok "Enter on the grid opens the row's details"
    sleep 1
    wid=$details
    geometry
    if ((X - FL >= 0 && Y - FT >= 0 && X + WIDTH + FR <= 1280 && Y + HEIGHT + FB <= 1024)); then
        ok "the details window ($WIDTH x $HEIGHT at $X,$Y) is on the screen"
    else
        fail "the details window ($WIDTH x $HEIGHT at $X,$Y) leaves the screen"
    fi
    [[ $(xdotool getactivewindow 2>/dev/null) == "$details" ]] ||
        fail "the details window does not have the keyboard"
    picture details
    xdotool key Escape
    sleep 1
    if xdotool search --onlyvisible --name '^Row details' >/dev/null 2>&1; then
        fail "Escape leaves the details window open"
    elif ! xwininfo -id "$main" >/dev/null 2>&1; then
        fail "Escape in the details window closed the main window"
    else
        ok "Escape closes the details window and only it"
    fi
else
    fail "Enter on the grid opens no details window"
fi
wid=$main
xdotool key Escape
sleep 0.5

# The empty-grid line, and a second window while the first runs.
start empty -- --parameter aorta --years 45 --height 175 --weight 80 --fixed
geometry
first=($((X - FL)) $((Y - FT)) "$FT")
picture empty-grid
start second -- "${typical[@]}"
geometry
dx=$((X - FL - first[0]))
dy=$((Y - FT - first[1]))
if ((dx > 0 && dx == dy)); then
    ok "a second window starts $dx pixels lower and to the right (title bar ${first[2]})"
else
    fail "a second window is at +$dx,+$dy of the first"
fi

# The whole heart keeps its patient. With a case number, an examiner and a
# value typed there (Enter moving on), "1 8 1 Tab 8 5 Return" goes into the
# height at 0 ms between keys: the question is a bar that takes none of them.
# Kept by Alt+K, the export (to a fake word processor) holds the new patient,
# the value and the case; TERM then ends the window at once and removes its
# template, which the word processor has had. A young template is waited for
# until a second TERM.
desk=$work/desktop
mkdir -p "$desk/bin" "$desk/share/applications" "$work/tmp"
printf '#!/bin/sh\n[ "$1" = query ] && [ "$2" = default ] && echo writer.desktop\n' >"$desk/bin/xdg-mime"
printf '#!/bin/sh\nf=${1#file://}\ncp "$f" "%s/had.dotx" && printf "%%s\\n" "$f" >>"%s/opened"\n' \
    "$work" "$work" >"$desk/bin/xdg-open"
chmod +x "$desk/bin/xdg-mime" "$desk/bin/xdg-open"
printf '[Desktop Entry]\nType=Application\nName=Writer\nExec=true %%U\n' \
    >"$desk/share/applications/writer.desktop"
fake=(PATH="$desk/bin:$PATH" XDG_DATA_HOME="$desk/share" TMPDIR="$work/tmp")
exports=$work/tmp/normvals-$(id -u)
heart_of() { # the visible whole-heart windows
    xdotool search --onlyvisible --name '^Whole heart$' 2>/dev/null || true
}
ended() { # PID SECONDS: waits for the window's process to end; sets $status
    local i
    status=
    for ((i = 0; i < $2 * 10; i++)); do
        if ! kill -0 "$1" 2>/dev/null; then
            status=0
            wait "$1" || status=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}
start keys "${fake[@]}" -- --years 45 --height 175 --weight 80
running=${pids[-1]}
main=$wid
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key ctrl+h
sleep 1
heart=$(heart_of | head -n1)
if [[ -z $heart ]]; then
    fail "Ctrl+H opens no whole-heart window for the key sequence"
else
    xdotool windowactivate --sync "$heart" 2>/dev/null || true
    sleep 0.3
    xdotool type --delay 0 "A-2026-117"
    xdotool key --delay 0 Return
    xdotool type --delay 0 "J. Smith"
    xdotool key --delay 0 Return 2 0
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    sleep 0.3
    xdotool key --delay 0 Tab Tab Tab Tab 1 8 1 Tab 8 5 Return
    sleep 1
    (($(heart_of | wc -l) == 1)) && ok "the patient-changed question opens no window" ||
        fail "a window opened over the keys: $(heart_of | wc -l) whole-heart windows"
    xdotool windowactivate --sync "$heart" 2>/dev/null || true
    sleep 0.3
    wid=$heart
    geometry
    picture whole-heart-question
    xdotool key alt+k
    sleep 0.3
    xdotool key ctrl+e
    for _ in $(seq 50); do [[ -s $work/opened ]] && break; sleep 0.1; done
    if [[ -s $work/had.dotx ]]; then
        text=$(unzip -p "$work/had.dotx" word/document.xml | sed 's/<[^>]*>//g')
        missing=()
        for want in "Height: 181 cm" "Body mass: 85 kg" "Case: A-2026-117" "Examiner: J. Smith" \
            "Aortic valve diameter (mm): 20"; do
            [[ $text == *"$want"* ]] || missing+=("$want")
        done
        ((${#missing[@]} == 0)) && ok "keys at 0 ms all reached their fields, none answered the question" ||
            fail "the exported document lacks: ${missing[*]}"
    else
        fail "Ctrl+E after Keep handed no document to the word processor"
    fi
    template=$(head -n1 "$work/opened" 2>/dev/null || true)
    [[ $template == "$exports"/* ]] || fail "the template $template is not in $exports"
    # Had by the word processor a minute ago: TERM removes it at once.
    touch -d '2 minutes ago' "$template"
    kill -TERM "$running"
    if ended "$running" 5; then
        ((status == 128 + 15)) && ok "TERM ends the window by the signal" ||
            fail "TERM ended the window with status $status"
        [[ ! -e $template ]] && ok "TERM removes the exported template" ||
            fail "TERM left the template $template"
    else
        fail "TERM does not end the window"
        kill -KILL "$running" 2>/dev/null || true
    fi
fi

# A template exported just now: TERM hides the window and waits for the word
# processor; a second TERM removes it at once.
rm -f "$work/opened" "$work/had.dotx"
start young "${fake[@]}" -- --years 45 --height 175 --weight 80
running=${pids[-1]}
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key ctrl+h
sleep 1
xdotool key --delay 0 Return Return 4 2 0 ctrl+e
for _ in $(seq 50); do [[ -s $work/opened ]] && break; sleep 0.1; done
template=$(head -n1 "$work/opened" 2>/dev/null || true)
if [[ -n $template && -e $template ]]; then
    kill -TERM "$running"
    sleep 1
    if kill -0 "$running" 2>/dev/null && [[ -e $template ]] &&
        [[ -z $(xdotool search --onlyvisible --pid "$running" 2>/dev/null || true) ]]; then
        ok "TERM hides the window and keeps a template of the last minute for the word processor"
    else
        fail "after TERM a template of the last minute is gone or the window still shown"
    fi
    kill -TERM "$running" 2>/dev/null || true
    if ended "$running" 5; then
        [[ ! -e $template ]] && ok "a second TERM removes the young template at once" ||
            fail "a second TERM left the template $template"
    else
        fail "a second TERM does not end the window"
        kill -KILL "$running" 2>/dev/null || true
    fi
else
    fail "Ctrl+E in the whole heart exported nothing"
fi

# A small screen: 1366 x 768 at 150 % is lower than the window's layout. The
# window with its frame lies on the screen, its controls scrolling inside: the
# wheel over the "Age:" label moves them, and Tab to the grid brings it into
# view.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display-small" 2>"$work/xvfb-small.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display-small ]] && break; sleep 0.1; done
[[ -s $work/display-small ]] || { echo "Xvfb did not start"; cat "$work/xvfb-small.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display-small")
openbox >"$work/openbox-small.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] && break
    sleep 0.1
done
start small QT_SCALE_FACTOR=1.5 -- "${typical[@]}"
geometry
xdotool windowactivate --sync "$wid" 2>/dev/null || true
sleep 0.3
if ((X - FL >= 0 && Y - FT >= 0 && X + WIDTH + FR <= 1366 && Y + HEIGHT + FB <= 768)); then
    ok "on 1366 x 768 at 150 % the window ($WIDTH x $HEIGHT at $X,$Y) is on the screen"
else
    fail "on 1366 x 768 at 150 % the window ($WIDTH x $HEIGHT at $X,$Y, frame $FL,$FR,$FT,$FB) leaves the screen"
fi
((HEIGHT < 519 * 3 / 2)) || fail "on 1366 x 768 at 150 % the window is $HEIGHT high, as the layout"
picture small-screen-1.5
# The top left corner holds the "Age:" label and no control that shows a focus.
corner() { import -silent -window root -crop "80x60+${X}+${Y}" +repage "$1"; }
corner "$work/small-top.png"
xdotool mousemove "$((X + 45))" "$((Y + 22))" click 5 click 5
sleep 0.5
corner "$work/small-wheel.png"
if (($(differs "$work/small-top.png" "$work/small-wheel.png") > 0)); then
    ok "on the small screen the wheel scrolls the window"
else
    fail "on the small screen the wheel does not scroll the window"
fi
xdotool mousemove "$((X + 45))" "$((Y + 22))" click 4 click 4 click 4
sleep 0.5
corner "$work/small-back.png"
(($(differs "$work/small-top.png" "$work/small-back.png") == 0)) ||
    fail "on the small screen the wheel does not scroll the window back"
# Shift+Tab from the years field to the grid, whose bottom lies below the
# window: the grid comes into view.
xdotool key shift+Tab
sleep 0.5
corner "$work/small-tab.png"
if (($(differs "$work/small-top.png" "$work/small-tab.png") > 0)); then
    ok "on the small screen Tab to the grid scrolls the window"
else
    fail "on the small screen Tab to the grid leaves the window where it was"
fi
picture small-screen-grid-1.5

((failures == 0)) || exit 1
