#!/usr/bin/env bash
# Runs the built program on a virtual display against a small sample store and drives it from
# outside with random mouse and key input (xdotool), as a person would: clicks anywhere, double
# and right clicks, the wheel, keys, typed text, a stored PDF dragged in from another program and
# dropped anywhere, and the window's edge dragged between its smallest and largest size. The program must still run at the end and
# end with exit code 0 once the user confirms closing it.
#
# real_input_session.sh <folder of fumidex> [seed] [actions]
set -uo pipefail
bin=$(cd "$1" && pwd)
seed=${2:-${HOZONIX_SESSION_SEED:-20261216}}
actions=${3:-${HOZONIX_SESSION_ACTIONS:-400}}
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${HOZONIX_SESSION_DISPLAY_READY:-}" ]]; then
    export HOZONIX_SESSION_DISPLAY_READY=1
    exec "$here/../support/with_virtual_display.sh" "$0" "$@"
fi

scratch=$(mktemp -d)
pid= source=
trap 'kill "$pid" "$source" 2>/dev/null; rm -rf "$scratch"' EXIT
unset QT_QPA_PLATFORM
# Everything the session can reach (the store, file dialogs, typed relative paths) is scratch.
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$HOME"
"$bin/hozonix_sample_store" "$XDG_DATA_HOME" 30 >/dev/null

fail() {
    echo "real_input_session: $* (seed $seed)"
    exit 1
}

# The id of the shown window with this title, once it appears (ten seconds at the most).
shown_window() {
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep . && return 0
        sleep 0.1
    done
    return 1
}

"$bin/fumidex" >"$scratch/program.log" 2>&1 &
pid=$!
window=$(shown_window '^Hozonix$') || { cat "$scratch/program.log"; fail "the window did not appear"; }
sleep 4 # the splash screen hands over to the main view
read -r left top width height < <(xdotool getwindowgeometry --shell "$window" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
# Room for the largest window on the display.
xdotool windowmove "$window" 0 0
left=0 top=0

# Beside the largest window: another program that drags a copy of a stored document (so a drop on
# the registration screen meets the duplicate check).
cp "$(find "$XDG_DATA_HOME" -name '*.pdf' | sort | head -n1)" "$scratch/dropped.pdf"
"$bin/hozonix_file_drag_source" "$scratch/dropped.pdf" >>"$scratch/program.log" 2>&1 &
source=$!
source_window=$(shown_window '^file drag source$') || fail "the drag source did not appear"
xdotool windowmove "$source_window" 1810 10
xdotool mousemove "$((width / 2))" "$((height / 2))" windowfocus "$window"

texts=("abc" "2024-01-15" "12345" "OR 1=1" "%_" "山田商事" "ﾃｽﾄ")
keys=(Tab shift+Tab Return Escape space Left Right Up Down Page_Down BackSpace Delete ctrl+Tab)
RANDOM=$seed
for ((i = 0; i < actions; i++)); do
    x=$((left + RANDOM % width))
    y=$((top + RANDOM % height))
    choice=$((RANDOM % 100))
    if ((choice < 3)); then
        # A drag of the window's edge: many sizes in quick succession, the screens rescale once.
        for _ in 1 2 3 4 5 6; do
            width=$((1280 + RANDOM % 521)) height=$((900 + RANDOM % 301))
            xdotool windowsize "$window" "$width" "$height"
            sleep 0.01
        done
    elif ((choice < 5)); then
        xdotool mousemove 1850 50 mousedown 1
        sleep 0.2
        xdotool mousemove "$(((x + 1850) / 2))" "$y" sleep 0.1 mousemove "$x" "$y" sleep 0.1 mouseup 1
        sleep 0.3
    elif ((choice < 40)); then
        xdotool mousemove "$x" "$y" click 1
    elif ((choice < 46)); then
        xdotool mousemove "$x" "$y" click --repeat 2 --delay 40 1
    elif ((choice < 52)); then
        xdotool mousemove "$x" "$y" click 3
    elif ((choice < 58)); then
        xdotool mousemove "$x" "$y" click $((4 + RANDOM % 2))
    elif ((choice < 82)); then
        xdotool key "${keys[RANDOM % ${#keys[@]}]}"
    else
        xdotool type --delay 5 "${texts[RANDOM % ${#texts[@]}]}"
    fi
    sleep 0.02
    if ((i % 50 == 49)) && ! kill -0 "$pid" 2>/dev/null; then
        cat "$scratch/program.log"
        fail "the program ended after $((i + 1)) actions"
    fi
done
kill -0 "$pid" 2>/dev/null || { cat "$scratch/program.log"; fail "the program ended during the session"; }

# Close what the session left open (dialogs, pages, a file dialog), then close the window and
# confirm with the default button "はい".
# Without a window manager a dialog window does not always get the keyboard, so each of the
# program's windows is given it in turn.
for _ in 1 2 3 4 5; do
    for shown in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        [[ "$shown" == "$window" ]] || xdotool windowfocus "$shown" key Escape 2>/dev/null
    done
    xdotool windowfocus "$window" key Escape
    sleep 0.2
done
python3 "$here/close_request.py" "$window"
sleep 1
xdotool windowfocus "$window" key Return
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end after a confirmed close"
fi
wait "$pid"
code=$?
[[ $code -eq 0 ]] || { cat "$scratch/program.log"; fail "the program ended with exit code $code"; }
echo "real_input_session: $actions actions, the program ran on and ended with exit code 0 (seed $seed)"
