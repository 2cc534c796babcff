#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own: "Open Table",
# the log typed into the file dialog, "Reporter", the report explorer closed
# with Escape, then reads the status line back from the screen.
# Prints "explorer: shown" when the explorer came up, "status: TEXT" with the
# status line as read, and leaves screenshots in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
. "$(dirname "$0")/xsession.sh"

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || die "no main window" no-main
echo "main window: $main"

open_log "$main" "$log"
import -window "$main" "$OUT/chosen.png"

# "Reporter", beside it.
press_reporter "$main"
echo "explorer: shown"
import -window root "$OUT/explorer.png"
before=$(look "$main")
xdotool key Escape
gone "$explorer"
changed_then_settled "$main" "$before"

status_read "$main"
echo "status: $status"
finish 0
