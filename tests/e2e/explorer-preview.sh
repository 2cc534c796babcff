#!/bin/sh
# Drives korvel-reporter like a user on a private X server: opens the sample
# log, presses "Reporter", picks the first stored report in the explorer and
# previews it. Screenshots go to SHOTS. Exit status 0 when every step's
# window appeared. With SEARCH, the report asks a search value first: the
# value typed over the one shown, then OK. With CANCEL set to "cancel", the
# report's query runs long: its wait window's Cancel is clicked, the error
# box answered, and the explorer must still be there.
program=$1
logfile=$2
shots=$3
search=$4
cancel=$5
mkdir -p "$shots"
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
tries=0
while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
DISPLAY=:$(cat "$work/display")
export DISPLAY
. "$(dirname "$0")/wm.sh"
pid=""
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_wm
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

# The id of the visible top-level window named exactly $1, once it shows.
wait_window() {
  n=0
  while [ $n -lt "${WAIT_TRIES:-100}" ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    n=$((n + 1))
    sleep 0.2
  done
  return 1
}
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
fail() {
  echo "step failed: $1"
  sleep 1
  shot failure
  xwininfo -root -tree 2>/dev/null | grep -F '": ("' | sed 's/^ */window: /'
  exit 1
}

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
main=$(wait_window "Korvel Reporter") || fail "main window"
sleep 0.5
xdotool mousemove --window "$main" 349 33 click 1
dialog=$(wait_window "Open") || fail "file dialog"
sleep 0.5
xdotool type --delay 20 "$logfile"
xdotool key Return
sleep 1.5
shot main
# "Reporter", clicked once: the first click after the file dialog counts.
xdotool mousemove --window "$main" 437 33 click 1
explorer=$(wait_window "Report Explorer") || fail "report explorer"
sleep 0.5
xdotool windowfocus "$explorer" 2>/dev/null
# The item list, its first report, then File > Print Preview.
xdotool key Tab
sleep 0.3
shot explorer
xdotool key alt+f
sleep 0.3
xdotool key v
if [ -n "$search" ]; then
  asked=$(wait_window "Search") || fail "search dialog"
  sleep 0.5
  xdotool windowfocus "$asked" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 20 "$search"
  shot search
  xdotool key Return
fi
if [ "$cancel" = "cancel" ]; then
  wait=$(wait_window "Running the query") || fail "query wait window"
  # The elapsed time counts before Cancel is clicked.
  sleep 1.5
  shot wait
  eval "$(xdotool getwindowgeometry --shell "$wait")"
  xdotool mousemove --window "$wait" $((WIDTH - 50)) $((HEIGHT - 24)) click 1
  error=$(wait_window "korvel-reporter") || fail "error box"
  sleep 0.5
  shot cancelled
  xdotool windowfocus "$error" 2>/dev/null
  xdotool key Return
  sleep 0.5
  xdotool search --onlyvisible --name "^Running the query\$" >/dev/null 2>&1 && fail "wait window still open"
  xdotool search --onlyvisible --name "^log Book\$" >/dev/null 2>&1 && fail "a preview of the cancelled report"
  explorer=$(wait_window "Report Explorer") || fail "explorer after the cancel"
  xdotool windowfocus "$explorer" 2>/dev/null
  shot explorer-after
  xdotool key Escape
  sleep 0.5
  xdotool search --onlyvisible --name "^Report Explorer\$" >/dev/null 2>&1 && fail "explorer still open"
  wait_window "Korvel Reporter" >/dev/null || fail "main window after the explorer"
  shot back
  echo "all steps done"
  exit 0
fi
preview=$(wait_window "log Book") || fail "preview"
sleep 1
shot preview
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name "^Report\$" >/dev/null 2>&1 && fail "preview still open"
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name "^Report Explorer\$" >/dev/null 2>&1 && fail "explorer still open"
shot back
echo "all steps done"
exit 0
