#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own through the
# label road: "Open Table" with the log, "Reporter", the ready report "QSL
# Labels 3x10" previewed from the explorer (first label of a fresh sheet),
# a callsign found in the preview, the labels written to PDF, the question
# whether to mark them as sent answered (ANSWER "mark": yes), then the
# preview and the explorer closed and the status line read.
# Prints "explorer: shown", "preview: shown", "find: TEXT", "pdf: written",
# "mark: asked" (and "mark: done") and "status: TEXT"; leaves screenshots
# in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
out=$OUT
call=$4
pdf=$5
answer=$6
. "$(dirname "$0")/xsession.sh"

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || { echo "no main window"; finish 1; }

open_log "$main" "$log"
sleep 0.2

press_reporter "$main"
[ -n "$explorer" ] || { echo "no explorer"; import -window root "$out/no-explorer.png"; finish 1; }
echo "explorer: shown"
sleep 1

# The first report of "QSL Labels", then File > Print Preview; the first
# label of a fresh sheet is the default.
choose_first_label_report
import -window root "$out/explorer.png"
xdotool key alt+f
sleep 0.5
xdotool key v
first=$(window_named "First Label")
[ -n "$first" ] || { echo "no first-label question"; import -window root "$out/no-first.png"; finish 1; }
import -window root "$out/first-label.png"
xdotool key Return
preview=$(window_named "QSL Labels 3x10" 60)
[ -n "$preview" ] || { echo "no preview"; import -window root "$out/no-preview.png"; finish 1; }
echo "preview: shown"
sleep 3

# Find the callsign: Ctrl+F, the text, Return for the next match.
xdotool windowfocus --sync "$preview" 2>/dev/null
xdotool key ctrl+f
sleep 0.3
xdotool type --delay 20 "$call"
sleep 0.5
xdotool key Return
sleep 0.5
import -window root "$out/found.png"
# The count from the preview's own window, wherever a window manager put it.
import -window "$preview" "$out/found-window.png"
convert "$out/found-window.png" -crop 300x24+560+30 +repage -resize 400% "$out/findcount.png"
echo "find: $(tesseract "$out/findcount.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//')"

# "PDF..." on the preview's tool bar.
export_pdf "$preview" 120 15 "$pdf"
answer_marking "$answer"

xdotool windowfocus --sync "$preview" 2>/dev/null
xdotool key Escape
sleep 0.3
xdotool key Escape
gone "$preview"
xdotool windowfocus --sync "$explorer" 2>/dev/null
xdotool key Escape
gone "$explorer"
sleep 0.5
echo "status: $(read_status "$main")"
finish 0
