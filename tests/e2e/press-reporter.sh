#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own: "Open Table",
# the log typed into the file dialog, "Reporter", the report explorer closed
# with Escape, then reads the status line back from the screen.
# Prints "explorer: shown" when the explorer came up, "status: TEXT" with the
# status line as read, and leaves screenshots in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
out=$OUT
. "$(dirname "$0")/xsession.sh"

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || { echo "no main window"; finish 1; }
echo "main window: $main"

open_log "$main" "$log"
import -window "$main" "$out/chosen.png"

# "Reporter", beside it.
xdotool mousemove --window "$main" 437 33 click 1
explorer=$(window_named "Report Explorer")
[ -n "$explorer" ] || { echo "no explorer"; import -window root "$out/no-explorer.png"; finish 1; }
echo "explorer: shown"
sleep 1
import -window root "$out/explorer.png"
xdotool windowfocus --sync "$explorer" 2>/dev/null
xdotool key Escape
gone "$explorer"
sleep 0.5

echo "status: $(read_status "$main")"
finish 0
