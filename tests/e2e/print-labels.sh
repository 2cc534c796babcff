#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own through the
# label road: "Open Table" with the log, "Reporter", the ready report "QSL
# Labels 3x10" previewed from the explorer (first label of a fresh sheet),
# a callsign found in the preview, the labels written to PDF, then the
# preview and the explorer closed and the status line read.
# Prints "explorer: shown", "preview: shown", "find: TEXT", "pdf: written"
# and "status: TEXT"; leaves screenshots in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
out=$OUT
call=$4
pdf=$5
. "$(dirname "$0")/xsession.sh"

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || { echo "no main window"; finish 1; }

open_log "$main" "$log"
sleep 0.2

# "Reporter"; a first click after the dialog may only bring the window back.
explorer=""
for attempt in 1 2 3; do
  xdotool mousemove --window "$main" 437 33 click 1
  explorer=$(window_named "Report Explorer" 20)
  [ -n "$explorer" ] && break
done
[ -n "$explorer" ] || { echo "no explorer"; import -window root "$out/no-explorer.png"; finish 1; }
echo "explorer: shown"
sleep 1

# The folder "QSL Labels" under "All Folders", its first report, then
# File > Print Preview; the first label of a fresh sheet is the default.
xdotool windowfocus --sync "$explorer" 2>/dev/null
xdotool key Down
sleep 0.5
xdotool key Tab
sleep 0.3
xdotool key Home
sleep 0.5
import -window root "$out/explorer.png"
xdotool key alt+f
sleep 0.5
xdotool key v
first=$(window_named "First Label")
[ -n "$first" ] || { echo "no first-label question"; import -window root "$out/no-first.png"; finish 1; }
import -window root "$out/first-label.png"
xdotool key Return
preview=$(window_named "QSL Labels" 60)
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
convert "$out/found.png" -crop 300x24+560+30 +repage -resize 400% "$out/findcount.png"
echo "find: $(tesseract "$out/findcount.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//')"

# "PDF..." on the preview's tool bar, the file name, Return.
xdotool mousemove --window "$preview" 120 15 click 1
save=$(window_named "Export to PDF")
[ -n "$save" ] || { echo "no save dialog"; import -window root "$out/no-save.png"; finish 1; }
sleep 0.5
xdotool windowfocus --sync "$save" 2>/dev/null
xdotool key ctrl+a
xdotool type --delay 5 "$pdf"
sleep 0.5
if visible_named "korvel-reporter"; then
  xdotool key Escape
  sleep 0.3
fi
xdotool key Return
gone "$save"
n=0
while [ ! -s "$pdf" ] && [ $n -lt 100 ]; do sleep 0.2; n=$((n + 1)); done
[ -s "$pdf" ] && echo "pdf: written"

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
