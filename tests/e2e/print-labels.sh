#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own through the
# label road: "Open Table" with the log, "Reporter", the ready report "QSL
# Labels 3x10" previewed from the explorer (first label of a fresh sheet),
# a callsign found in the preview, the labels written to PDF, then the
# preview and the explorer closed and the status line read.
# Prints "explorer: shown", "preview: shown", "find: TEXT", "pdf: written"
# and "status: TEXT"; leaves screenshots in OUTDIR.
program=$1
log=$2
out=$3
call=$4
pdf=$5

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$out/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
DISPLAY=":$(cat "$out/display")"
export DISPLAY

QT_QPA_PLATFORM=xcb "$program" &
pid=$!

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  exit "$1"
}

window_named() {
  timeout "${2:-30}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

visible_named() {
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && return 0
  done
  return 1
}

gone() {
  n=0
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable && [ $n -lt 150 ]; do
    n=$((n + 1))
    sleep 0.2
  done
}

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || { echo "no main window"; finish 1; }

xdotool mousemove --window "$main" 349 33 click 1
dialog=$(window_named "Open")
[ -n "$dialog" ] || { echo "no file dialog"; finish 1; }
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 5 "$log"
sleep 0.5
if visible_named "korvel-reporter"; then
  xdotool key Escape
  sleep 0.3
fi
xdotool key Return
gone "$dialog"
sleep 0.5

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
import -window "$main" "$out/main.png"
convert "$out/main.png" -crop 540x16+2+55 +repage -resize 400% "$out/status.png"
echo "status: $(tesseract "$out/status.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//')"
finish 0
