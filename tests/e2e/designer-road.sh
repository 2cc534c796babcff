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
caption=$4
field=$5
pdf=$6
. "$(dirname "$0")/xsession.sh"

title="Report Designer: QSL Labels 3x10"
# The repository's item table, which a save writes.
items="$(dirname "$log")/rbItem.DB"
shot() { import -window root "$OUT/$1.png"; }
fail() { die "step failed: $1"; }
# Opens the drop-down at X Y of window W and picks the entry starting with TEXT.
pick() {
  click "$1" "$2" "$3"
  # The entry may be the current one already: the typing need not show.
  xdotool type --delay 30 "$4"
  settled "$1"
  keys "$1" Return
}
# The report chosen in the explorer's item list opens the designer.
open_designer() {
  focused "$explorer"
  xdotool key Return
  ready "$title" 30 "step failed: no designer"
  designer=$shown
}
# Whether the item table is no longer as it was ($stamp).
saved() {
  [ "$(stat -c '%s %y' "$items" 2>/dev/null)" != "$stamp" ]
}

reach_explorer "$log"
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
keys "$designer" Delete
click "$designer" $label_button
click "$designer" 62 $row
click "$designer" $text_box
before=$(look "$designer")
xdotool key ctrl+a
xdotool type --delay 20 "$caption"
xdotool key Return
changed_then_settled "$designer" "$before"
click "$designer" $dbtext_button
click "$designer" 160 $row
pick "$designer" $pipeline_box Q
pick "$designer" $field_box "$field"
# Wide enough for the longest calls: shift+Right widens by a grid step.
click "$designer" 180 $row
keys "$designer" shift+Right shift+Right shift+Right shift+Right shift+Right
shot placed
echo "placed"

# File > Save, then File > Close.
stamp=$(stat -c '%s %y' "$items")
xdotool key ctrl+s
within 30 saved || fail "the report was not saved"
settled "$designer"
xdotool key ctrl+w
gone "$designer"
visible_named "$title" && fail "designer still open"
echo "saved and closed"

open_designer
echo "reopened"
shot reopened

click "$designer" $preview_tab
shot preview
export_pdf "$designer" $pdf_button "$pdf"
answer_marking no

# Unchanged, the designer closes without asking; then the explorer.
focused "$designer"
xdotool key ctrl+w
gone "$designer"
visible_named "$title" && fail "designer still open"
focused "$explorer"
xdotool key Escape
gone "$explorer"
echo "closed"
finish 0
