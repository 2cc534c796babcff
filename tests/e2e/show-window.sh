#!/bin/sh
# Run inside xvfb-run: starts PROGRAM, waits until a top-level window named
# TITLE is on screen (mapped), prints its line of the window tree, then ends
# the program. Exit status 0 when the window appeared.
program=$1
title=$2
QT_QPA_PLATFORM=xcb "$program" &
pid=$!
found=""
tries=0
while [ $tries -lt 150 ]; do
  # Windows of the program carry its class; Qt's own helper windows do not.
  line=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\": (\"")
  id=$(echo "$line" | awk 'NR == 1 { print $1 }')
  if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable'; then
    found=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  tries=$((tries + 1))
  sleep 0.2
done
echo "found: $line"
xwininfo -root -tree 2>/dev/null | grep -F '": ("' | sed 's/^ */window: /'
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$found" ]
