#!/bin/sh
# Drives korvel-reporter like a user on a private X server: opens the sample
# log, presses "Reporter", picks the first stored report in the explorer and
# previews it. Screenshots go to SHOTS. Exit status 0 when every step's
# window appeared. With SEARCH, the report asks a search value first: the
# value typed over the one shown, then OK. With CANCEL set to "cancel", the
# report's query runs long: its wait window's Cancel is clicked, the error
# box answered, and the explorer must still be there.
PROGRAM=$1
logfile=$2
OUT=$3
search=$4
cancel=$5
mkdir -p "$OUT"
. "$(dirname "$0")/xsession.sh"

shot() { import -window root "$OUT/$1.png" 2>/dev/null; }
fail() { die "step failed: $1"; }

main=$(window_named "Korvel Reporter") || fail "main window"
open_log "$main" "$logfile"
shot main
# "Reporter", clicked once: the first click after the file dialog counts.
press_reporter "$main"
# The item list, its first report, then File > Print Preview.
keys "$explorer" Tab
shot explorer
keys "$explorer" alt+f
xdotool key v
if [ -n "$search" ]; then
  ready "Search" 30 "step failed: search dialog"
  asked=$shown
  before=$(look "$asked")
  xdotool key ctrl+a
  xdotool type --delay 20 "$search"
  changed_then_settled "$asked" "$before"
  shot search
  xdotool key Return
  gone "$asked"
fi
if [ "$cancel" = "cancel" ]; then
  wait=$(window_named "Running the query") || fail "query wait window"
  # The elapsed time counts before Cancel is clicked.
  settled "$wait"
  changed_then_settled "$wait" "$seen"
  shot wait
  eval "$(xdotool getwindowgeometry --shell "$wait")"
  xdotool mousemove --sync --window "$wait" $((WIDTH - 50)) $((HEIGHT - 24)) click 1
  ready "korvel-reporter" 30 "step failed: error box"
  error=$shown
  shot cancelled
  xdotool key Return
  gone "$error"
  gone "$wait" "step failed: wait window still open"
  explorer=$(window_named "Report Explorer") || fail "explorer after the cancel"
  settled "$explorer"
  focused "$explorer"
  window_now "log Book" | grep -q . && fail "a preview of the cancelled report"
  shot explorer-after
  xdotool key Escape
  gone "$explorer" "step failed: explorer still open"
  window_named "Korvel Reporter" >/dev/null || fail "main window after the explorer"
  settled "$main"
  shot back
  echo "all steps done"
  finish 0
fi
ready "log Book" 60 "step failed: preview"
preview=$shown
shot preview
xdotool key Escape
gone "$preview" "step failed: preview still open"
focused "$explorer"
xdotool key Escape
gone "$explorer" "step failed: explorer still open"
settled "$main"
shot back
echo "all steps done"
finish 0
