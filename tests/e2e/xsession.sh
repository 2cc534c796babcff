# Shared by the scripts that drive korvel-reporter on an X server of their
# own: the server, the program, and waiting for windows and what they show.
# Source it with PROGRAM and OUT set; it starts both and sets DISPLAY. With
# KORVEL_E2E_WM naming a window manager (openbox), that runs on the server
# too, so that focus, popups and dialogs behave as on a desktop.
#
# Nothing here sleeps for a fixed time: every wait polls a condition seen
# from outside the program (a window shown, gone, focused or settled, a file
# written) and fails the session with a message and a screenshot when the
# condition does not come within its time.

xs_work=$(mktemp -d)
# Without key repeat (-r): xdotool presses and releases each key, but on a
# loaded machine the release can come later than the server's repeat delay,
# and the repeated key answers the next dialog too (the box that tells the
# counts of a marking closed by the Return that asked for the marking).
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -r 3>"$xs_work/display" 2>/dev/null &
xvfb=$!
# The server tells its display number once it listens; it is ready once it
# answers there, and still ours.
xs_until=$(($(date +%s) + 30))
while [ ! -s "$xs_work/display" ] && [ "$(date +%s)" -le "$xs_until" ]; do sleep 0.05; done
DISPLAY=":$(cat "$xs_work/display")"
export DISPLAY
while ! xprop -root >/dev/null 2>&1 && [ "$(date +%s)" -le "$xs_until" ]; do sleep 0.05; done
if ! kill -0 "$xvfb" 2>/dev/null || ! xprop -root >/dev/null 2>&1; then
  echo "no X server on display $DISPLAY"
  exit 1
fi

. "$(dirname "$0")/wm.sh"

# The program, started again (twice at most) where it could not reach the
# server: on this machine a first connection is now and then refused while
# the server answers others. Its messages go to the session's output.
xs_try=0
while :; do
  xs_try=$((xs_try + 1))
  QT_QPA_PLATFORM=xcb "$PROGRAM" 2>"$xs_work/program.err" &
  pid=$!
  # Up once a window of its own is on the server, or gone.
  xs_until=$(($(date +%s) + 60))
  while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -le "$xs_until" ] && ! xwininfo -root -tree 2>/dev/null | grep -q '("korvel-reporter"'; do
    sleep 0.05
  done
  cat "$xs_work/program.err" >&2
  kill -0 "$pid" 2>/dev/null && break
  grep -q "could not connect to display" "$xs_work/program.err" && [ $xs_try -lt 3 ] || break
  echo "the program could not reach display $DISPLAY: started again"
done

finish() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  stop_wm
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$xs_work"
  exit "$1"
}

# Prints MESSAGE, shoots the screen into $OUT/SHOT.png (failure.png) with the
# window tree beside it, and ends the session as failed.
die() {
  echo "$1"
  import -window root "$OUT/${2:-failure}.png" 2>/dev/null
  xwininfo -root -tree 2>/dev/null | grep -F '": ("' | sed 's/^ */window: /'
  finish 1
}

# Runs COMMAND... every POLL seconds (0.1) until it succeeds, for at most
# SECONDS; its status is the command's last.
within() {
  wi_until=$(($(date +%s) + $1))
  shift
  while ! "$@"; do
    [ "$(date +%s)" -lt "$wi_until" ] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep "${POLL:-0.1}"
  done
}

# The first visible window named exactly NAME, if there is one now.
window_now() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# The visible window named exactly NAME, waiting up to SECONDS (30) for it;
# prints nothing when it did not come.
window_named() {
  wn_until=$(($(date +%s) + ${2:-30}))
  while :; do
    wn_id=$(window_now "$1")
    [ -n "$wn_id" ] && { echo "$wn_id"; return 0; }
    [ "$(date +%s)" -lt "$wn_until" ] || return 1
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
}

# Whether a visible window is named exactly NAME (popups carry the
# program's name but answer no search by name); sets named to its id.
visible_named() {
  for named in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(xdotool getwindowname "$named" 2>/dev/null)" = "$1" ] && return 0
  done
  named=""
  return 1
}

# What window W shows now and where it is, as a digest; empty when it cannot
# be read (not mapped). With area set to a geometry (WxH+X+Y), only that part
# of the window counts.
look() {
  xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
  import -window "$1" ${area:+-crop "$area"} rgb:"$xs_work/look.rgb" 2>/dev/null || return 0
  { xdotool getwindowgeometry "$1" 2>/dev/null; md5sum <"$xs_work/look.rgb"; } | md5sum | cut -c1-32
}

# One poll of settled(): true when W shows the same as at the last poll.
still() {
  st_now=$(look "$1")
  [ -n "$st_now" ] && [ "$st_now" = "$st_last" ] && return 0
  st_last=$st_now
  return 1
}

# Waits until window W is painted and stays unchanged over two polls, for at
# most SECONDS (30); sets seen to what it shows then.
settled() {
  st_last=""
  within "${2:-30}" still "$1" || die "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) never settled" unsettled
  seen=$st_now
}

# One poll of changed_then_settled(): true once W shows something other than
# BEFORE and that stays so over two polls.
changed() {
  ch_now=$(look "$1")
  [ -n "$ch_now" ] && [ "$ch_now" != "$2" ] || { st_last=""; return 1; }
  [ "$ch_now" = "$st_last" ] && return 0
  st_last=$ch_now
  return 1
}

# Waits until window W shows something else than BEFORE (a look taken before
# an action) and then settles, for at most SECONDS (30); sets seen.
changed_then_settled() {
  st_last=""
  within "${3:-30}" changed "$1" "$2" ||
    die "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) did not change and settle" unchanged
  seen=$ch_now
}

# One poll of focused(): asks for the focus and tells whether W has it.
has_focus() {
  xdotool windowfocus "$1" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Gives window W the input focus and waits until it has it, so that the
# keys that follow go to it.
focused() {
  within "${2:-20}" has_focus "$1" || die "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) got no focus" unfocused
}

# A window shown and ready for the user: the visible window named NAME
# within SECONDS (30), painted and settled, with the input focus. Sets
# shown to its id, or fails with MESSAGE and the screenshot SHOT.
ready() {
  shown=$(window_named "$1" "${2:-30}")
  [ -n "$shown" ] || die "$3" "$4"
  settled "$shown"
  focused "$shown"
}

# Whether window W is no longer visible.
hidden() {
  ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# Waits until window W is no longer visible, for at most 30 seconds, or
# fails with MESSAGE.
gone() {
  POLL=0.05 within 30 hidden "$1" ||
    die "${2:-window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) still shown}" still-shown
}

# Presses KEYS in the focused window W and waits until W shows their effect.
keys() {
  ks_win=$1
  shift
  ks_before=$(look "$ks_win")
  xdotool key "$@"
  changed_then_settled "$ks_win" "$ks_before"
}

# A click at X Y inside window W, waiting until window SEEN (W) shows its
# effect.
click() {
  ck_seen=${4:-$1}
  ck_before=$(look "$ck_seen")
  xdotool mousemove --sync --window "$1" "$2" "$3" click 1
  changed_then_settled "$ck_seen" "$ck_before"
}

# Whether FILE is there, not empty, and of the same size as at the last poll.
written() {
  [ -s "$1" ] || { wr_last=""; return 1; }
  wr_now=$(stat -c %s "$1")
  [ "$wr_now" = "$wr_last" ] && return 0
  wr_last=$wr_now
  return 1
}

# Waits until FILE is there and stops growing, for at most SECONDS (30).
file_written() {
  wr_last=""
  POLL=0.2 within "${2:-30}" written "$1"
}

# "Open Table" in the main window MAIN, the log LOG typed into the file
# dialog and accepted with Enter, as a user does: the completion list the
# dialog offers for the typed name is left open.
open_log() {
  settled "$1"
  xdotool mousemove --sync --window "$1" 349 33 click 1
  ready "Open" 30 "no file dialog" no-open
  dialog=$shown
  before=$(look "$dialog")
  xdotool type --delay 5 "$2"
  changed_then_settled "$dialog" "$before"
  xdotool key Return
  gone "$dialog"
  settled "$1"
}

# The status line of MAIN as read from the screen: its bottom 18 pixels,
# inside its border, enlarged for reading.
read_status() {
  import -window "$1" "$OUT/main.png"
  convert "$OUT/main.png" -crop 540x16+2+55 +repage -resize 400% "$OUT/status.png"
  tesseract "$OUT/status.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//'
}

# One poll of status_read(): true when the status line reads as at the last poll.
same_status() {
  settled "$1"
  rs_now=$(read_status "$1")
  [ -n "$rs_now" ] && [ "$rs_now" = "$rs_last" ] && return 0
  rs_last=$rs_now
  return 1
}

# The status line of MAIN once it reads the same twice; sets status.
status_read() {
  rs_last=""
  within 30 same_status "$1" || die "the status line never read the same twice (last: $rs_now)" no-status
  status=$rs_now
}

# "Reporter" in the main window MAIN, clicked once; sets explorer to the
# explorer's window, settled and focused, or fails.
press_reporter() {
  settled "$1"
  xdotool mousemove --sync --window "$1" 437 33 click 1
  ready "Report Explorer" 60 "no explorer" no-explorer
  explorer=$shown
}

# The main window, the log LOG opened, "Reporter": sets main and explorer
# and prints "explorer: shown", or stops the session.
reach_explorer() {
  main=$(window_named "Korvel Reporter")
  [ -n "$main" ] || die "no main window" no-main
  open_log "$main" "$1"
  press_reporter "$main"
  echo "explorer: shown"
}

# In the explorer: the folder "QSL Labels" under "All Folders", then the
# first report of its item list.
choose_first_label_report() {
  focused "$explorer"
  keys "$explorer" Down
  keys "$explorer" Tab
  # The list's focus may already have made its first report the current one.
  xdotool key Home
  settled "$explorer"
}

# Whether no completion list (a popup: it has the program's name) shows.
no_completion() {
  ! visible_named "korvel-reporter"
}

# A completion list the focused dialog D shows under its file name: closed
# with Escape once the dialog and the list stay as they are.
close_completion() {
  cc_popup=""
  cc_was=x
  cc_until=$(($(date +%s) + 20))
  while :; do
    settled "$1"
    visible_named "korvel-reporter" && cc_is=1 || cc_is=0
    [ "$cc_is" = "$cc_was" ] && break
    cc_was=$cc_is
    [ "$(date +%s)" -lt "$cc_until" ] || die "the completion list came and went" no-completion
  done
  if [ "$cc_is" = 1 ]; then
    xdotool key Escape
    within 10 no_completion || die "the completion list stayed open" completion
  fi
}

# The "PDF..." button at X Y of window W, the file PDF typed into the save
# dialog and accepted; waits up to 30 seconds for the file to be written.
# Prints "pdf: written" when it came.
export_pdf() {
  settled "$1"
  xdotool mousemove --sync --window "$1" "$2" "$3" click 1
  ready "Export to PDF" 30 "no save dialog" no-save
  save=$shown
  before=$(look "$save")
  xdotool key ctrl+a
  xdotool type --delay 5 "$4"
  changed_then_settled "$save" "$before"
  close_completion "$save"
  xdotool key Return
  gone "$save"
  file_written "$4" && echo "pdf: written"
}

# After a label report printed or wrote its PDF: the question whether to
# mark its QSOs as sent, shot into $OUT/mark-question.png, answered with
# "Mark as Sent" (ANSWER "mark": then the counts box, shot into
# $OUT/marked.png, is read and closed) or "Not Now". Prints "mark: asked"
# and, when marked, "mark: done".
answer_marking() {
  ready "Mark QSL Sent" 60 "no marking question" no-mark-question
  question=$shown
  echo "mark: asked"
  import -window root "$OUT/mark-question.png"
  if [ "$1" = mark ]; then
    xdotool key Return
    gone "$question"
    ready "Mark QSL Sent" 60 "no marking counts" no-mark-counts
    counts=$shown
    import -window root "$OUT/marked.png"
    xdotool key Return
    gone "$counts"
    echo "mark: done"
  else
    xdotool key Escape
    gone "$question"
  fi
}
