# Shared by the scripts that drive korvel-reporter on an X server of their
# own: the server, the program, and waiting for windows. Source it with
# PROGRAM and OUT set; it starts both and sets DISPLAY. With KORVEL_E2E_WM
# naming a window manager (openbox), that runs on the server too, so that
# focus, popups and dialogs behave as on a desktop.

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$OUT/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
DISPLAY=":$(cat "$OUT/display")"
export DISPLAY

. "$(dirname "$0")/wm.sh"

QT_QPA_PLATFORM=xcb "$PROGRAM" &
pid=$!

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  stop_wm
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  exit "$1"
}

# The visible window named exactly NAME, waiting up to SECONDS (30) for it.
window_named() {
  timeout "${2:-30}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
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

# "Open Table" in the main window MAIN, the log LOG typed into the file
# dialog and accepted with Enter, as a user does: the completion list the
# dialog offers for the typed name is left open.
open_log() {
  xdotool mousemove --window "$1" 349 33 click 1
  dialog=$(window_named "Open")
  [ -n "$dialog" ] || { echo "no file dialog"; finish 1; }
  sleep 0.5
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool type --delay 5 "$2"
  sleep 0.5
  xdotool key Return
  gone "$dialog"
  sleep 0.3
}

# The status line of MAIN as read from the screen: its bottom 18 pixels,
# inside its border, enlarged for reading.
read_status() {
  import -window "$1" "$OUT/main.png"
  convert "$OUT/main.png" -crop 540x16+2+55 +repage -resize 400% "$OUT/status.png"
  tesseract "$OUT/status.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//'
}

# "Reporter" in the main window MAIN, clicked once; sets explorer to the
# explorer's window, empty when none came.
press_reporter() {
  xdotool mousemove --window "$1" 437 33 click 1
  explorer=$(window_named "Report Explorer" 20)
}

# The main window, the log LOG opened, "Reporter": sets main and explorer
# and prints "explorer: shown", or stops the session.
reach_explorer() {
  main=$(window_named "Korvel Reporter")
  [ -n "$main" ] || { echo "no main window"; import -window root "$OUT/no-main.png"; finish 1; }
  open_log "$main" "$1"
  sleep 0.2
  press_reporter "$main"
  [ -n "$explorer" ] || { echo "no explorer"; import -window root "$OUT/no-explorer.png"; finish 1; }
  echo "explorer: shown"
  sleep 1
}

# In the explorer: the folder "QSL Labels" under "All Folders", then the
# first report of its item list.
choose_first_label_report() {
  xdotool windowfocus --sync "$explorer" 2>/dev/null
  xdotool key Down
  sleep 0.5
  xdotool key Tab
  sleep 0.3
  xdotool key Home
  sleep 0.5
}

# The "PDF..." button at X Y of window W, the file PDF typed into the save
# dialog and accepted; waits up to 20 seconds for the file. Prints
# "pdf: written" when it came.
export_pdf() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  save=$(window_named "Export to PDF")
  [ -n "$save" ] || { echo "no save dialog"; import -window root "$out/no-save.png"; finish 1; }
  sleep 0.5
  xdotool windowfocus --sync "$save" 2>/dev/null
  xdotool key ctrl+a
  xdotool type --delay 5 "$4"
  sleep 0.5
  if visible_named "korvel-reporter"; then
    xdotool key Escape
    sleep 0.3
  fi
  xdotool key Return
  gone "$save"
  n=0
  while [ ! -s "$4" ] && [ $n -lt 100 ]; do sleep 0.2; n=$((n + 1)); done
  [ -s "$4" ] && echo "pdf: written"
}

# After a label report printed or wrote its PDF: the question whether to
# mark its QSOs as sent, shot into $out/mark-question.png, answered with
# "Mark as Sent" (ANSWER "mark": then the counts box, shot into
# $out/marked.png, is read and closed) or "Not Now". Prints "mark: asked"
# and, when marked, "mark: done".
answer_marking() {
  question=$(window_named "Mark QSL Sent" 60)
  [ -n "$question" ] || { echo "no marking question"; import -window root "$out/no-mark-question.png"; finish 1; }
  echo "mark: asked"
  sleep 0.5
  import -window root "$out/mark-question.png"
  xdotool windowfocus --sync "$question" 2>/dev/null
  if [ "$1" = mark ]; then
    xdotool key Return
    gone "$question"
    counts=$(window_named "Mark QSL Sent" 60)
    [ -n "$counts" ] || { echo "no marking counts"; import -window root "$out/no-mark-counts.png"; finish 1; }
    sleep 0.5
    import -window root "$out/marked.png"
    xdotool windowfocus --sync "$counts" 2>/dev/null
    xdotool key Return
    gone "$counts"
    echo "mark: done"
  else
    xdotool key Escape
    gone "$question"
  fi
}
