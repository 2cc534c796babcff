#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own from nothing
# to printed calls: "Open Table" with the log, "Reporter", a new report from
# the explorer, on the designer's Data tab a new data view through the Query
# Wizard over QSLLabels.DB (a field left out, sorted by Call), the field
# Call dragged with the mouse from the view's field list over the Design
# tab onto the detail band, then the Preview tab written to PDF.
# Prints a line per step reached ("explorer: shown", ..., "pdf: written")
# and leaves screenshots in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
pdf=$4
. "$(dirname "$0")/xsession.sh"

shot() { import -window root "$OUT/$1.png" 2>/dev/null; }
fail() { die "step failed: $1"; }
# How many windows the root window has.
top_windows() {
  xwininfo -root -children 2>/dev/null | grep -c '^ *0x'
}
# One step up the field list towards the Design tab (six in all), and
# whether the drag runs: a window more than the $windows before it.
drag_step() {
  [ $step -lt 6 ] && step=$((step + 1))
  xdotool mousemove --sync --window "$designer" $((48 - step * 2)) $((242 - step * 19))
  [ "$(top_windows)" -gt "$windows" ]
}
# One poll over the Design tab: a pixel's move, and whether the tab's page
# shows something else than $front.
design_in_front() {
  jiggle=$((1 - jiggle))
  xdotool mousemove --sync --window "$designer" $((36 + jiggle)) 128
  area="480x380+300+220"
  dif_now=$(look "$designer")
  area=""
  [ -n "$dif_now" ] && [ "$dif_now" != "$front" ]
}

reach_explorer "$log"

# File > New Report (Ctrl+N) opens the designer over an empty layout.
xdotool key ctrl+n
ready "Report Designer: Report1" 30 "step failed: no designer"
designer=$shown
echo "designer: shown"

# The Data tab, "New...": the Query Wizard.
click "$designer" 163 124
xdotool mousemove --sync --window "$designer" 59 165 click 1
within 30 visible_named "Query Wizard" || fail "no wizard"
wizard=$named
settled "$wizard"
echo "wizard: shown"
# QSLLabels.DB from the table list (the row after its companion
# QSLLabelInfo.DB), Viacall left out of the fields, sorted by Call, OK.
# The places are measured from the designer's window; the wizard shows
# what they do.
click "$designer" 555 31 "$wizard"
click "$designer" 390 76 "$wizard"
keys "$wizard" Down
click "$designer" 352 56 "$wizard"
click "$designer" 352 425 "$wizard"
shot wizard
xdotool mousemove --sync --window "$designer" 645 606 click 1
gone "$wizard" "step failed: the wizard stayed open"
settled "$designer"
shot view
echo "view: made"

# Call, the first row of the view's field list, pressed and carried in
# small steps over the Design tab, which comes to the front, then down
# onto the detail band and let go. Once the pointer has moved past the
# start distance the drag runs: its image follows the pointer in a window
# of its own. A part of the tab's page, away from the view's window and
# the pointer, tells which tab is in front.
area="480x380+300+220"
front=$(look "$designer")
area=""
windows=$(top_windows)
xdotool mousemove --sync --window "$designer" 48 242
xdotool mousedown 1
step=0
within 20 drag_step || fail "the drag did not start"
while [ $step -lt 6 ]; do
  drag_step
done
# Held over the tab (moved a pixel to and fro, as a hand does) until the
# Design tab is in front.
jiggle=0
within 30 design_in_front || fail "the Design tab did not come to the front"
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync --window "$designer" $((36 + step * 25)) $((128 + step * 27))
done
before=$(look "$designer")
xdotool mouseup 1
changed_then_settled "$designer" "$before"
shot placed
echo "field: dropped"

# The Preview tab and its "PDF..." button.
click "$designer" 101 124
shot preview
export_pdf "$designer" 120 152 "$pdf"
finish 0
