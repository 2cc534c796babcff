#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own: "Open Table",
# the log typed into the file dialog, "Reporter", the report explorer closed
# with Escape, then reads the status line back from the screen.
# Prints "explorer: shown" when the explorer came up, "status: TEXT" with the
# status line as read, and leaves screenshots in OUTDIR.
program=$1
log=$2
out=$3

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

# The visible window named exactly NAME, waiting up to 30 s for it.
window_named() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Whether a visible window is named exactly NAME (popups carry the
# program's name but answer no search by name).
visible_named() {
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && return 0
  done
  return 1
}

# Waits until window ID is no longer visible.
gone() {
  n=0
  while xwininfo -id "$1" 2>/dev/null | grep -q IsViewable && [ $n -lt 150 ]; do
    n=$((n + 1))
    sleep 0.2
  done
}

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || { echo "no main window"; finish 1; }
echo "main window: $main"

# "Open Table" at its place in the window, then the file name and Return.
xdotool mousemove --window "$main" 349 33 click 1
dialog=$(window_named "Open")
[ -n "$dialog" ] || { echo "no file dialog"; finish 1; }
sleep 0.5
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool type --delay 5 "$log"
sleep 0.5
# The dialog offers the typed name in a completion list; a user closes it
# before accepting, or it keeps the pointer and takes the next click.
if visible_named "korvel-reporter"; then
  xdotool key Escape
  sleep 0.3
fi
xdotool key Return
gone "$dialog"
sleep 0.3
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

# The status line is the window's bottom 18 pixels; inside its border,
# enlarged for reading.
import -window "$main" "$out/main.png"
convert "$out/main.png" -crop 540x16+2+55 +repage -resize 400% "$out/status.png"
echo "status: $(tesseract "$out/status.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//')"
finish 0
