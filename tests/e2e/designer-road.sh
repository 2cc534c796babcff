#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own through the
# designer: "Open Table" with the log, "Reporter", the ready report "QSL
# Labels 3x10" opened in the designer from the explorer, the label's
# country removed, a Label and a DB Text placed in its row from the
# palettes, the label's caption typed into the edit toolbar, the DB Text
# bound to the view's pipeline and a field through its drop-downs, saved,
# closed, opened again, previewed and written to PDF from the Preview tab.
# Prints a line per step reached ("designer: shown", ..., "pdf: written")
# and leaves screenshots in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
out=$OUT
caption=$4
field=$5
pdf=$6
. "$(dirname "$0")/xsession.sh"

title="Report Designer: QSL Labels 3x10"
shot() { import -window root "$out/$1.png"; }
fail() {
  echo "step failed: $1"
  shot failure
  finish 1
}
# A click at X Y inside window W.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.4
}
# Opens the drop-down at X Y of window W and picks the entry starting with TEXT.
pick() {
  click "$1" "$2" "$3"
  xdotool type --delay 30 "$4"
  sleep 0.3
  xdotool key Return
  sleep 0.4
}
# The report chosen in the explorer's item list opens the designer.
open_designer() {
  xdotool windowfocus --sync "$explorer" 2>/dev/null
  xdotool key Return
  designer=$(window_named "$title" 30)
  [ -n "$designer" ] || fail "no designer"
  # The first click after a window comes up may only give it the focus.
  xdotool windowfocus --sync "$designer" 2>/dev/null
  sleep 1
}

main=$(window_named "Korvel Reporter")
[ -n "$main" ] || fail "no main window"
open_log "$main" "$log"
sleep 0.2
press_reporter "$main"
[ -n "$explorer" ] || fail "no explorer"
echo "explorer: shown"
sleep 1
choose_first_label_report
open_designer
echo "designer: shown"
shot designer

# Window coordinates of a maximised designer on a 1024 x 768 screen: the
# palettes' first buttons, the edit toolbar's editors, the detail band's
# bottom row (the country) and the Preview tab.
label_button="25 33"
dbtext_button="288 33"
text_box="300 65"
pipeline_box="70 65"
field_box="190 65"
row=284
preview_tab="101 124"
pdf_button="118 152"

# Room for the new components: the country goes.
click "$designer" 75 $row
xdotool key Delete
sleep 0.3
click "$designer" $label_button
click "$designer" 62 $row
click "$designer" $text_box
xdotool key ctrl+a
xdotool type --delay 20 "$caption"
xdotool key Return
sleep 0.3
click "$designer" $dbtext_button
click "$designer" 160 $row
pick "$designer" $pipeline_box Q
pick "$designer" $field_box "$field"
# Wide enough for the longest calls: shift+Right widens by a grid step.
click "$designer" 180 $row
xdotool key shift+Right shift+Right shift+Right shift+Right shift+Right
sleep 0.3
shot placed
echo "placed"

# File > Save, then File > Close.
xdotool key ctrl+s
sleep 1
xdotool key ctrl+w
gone "$designer"
visible_named "$title" && fail "designer still open"
echo "saved and closed"
sleep 0.5

open_designer
echo "reopened"
shot reopened

click "$designer" $preview_tab
sleep 2
shot preview
export_pdf "$designer" $pdf_button "$pdf"
answer_marking no

# Unchanged, the designer closes without asking; then the explorer.
xdotool windowfocus --sync "$designer" 2>/dev/null
xdotool key ctrl+w
gone "$designer"
visible_named "$title" && fail "designer still open"
xdotool windowfocus --sync "$explorer" 2>/dev/null
xdotool key Escape
gone "$explorer"
echo "closed"
finish 0
