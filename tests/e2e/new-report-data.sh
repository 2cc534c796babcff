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
out=$OUT
pdf=$4
. "$(dirname "$0")/xsession.sh"

shot() { import -window root "$out/$1.png" 2>/dev/null; }
fail() {
  echo "step failed: $1"
  shot failure
  finish 1
}
# A click at X Y inside the designer.
click() {
  xdotool mousemove --window "$designer" "$1" "$2" click 1
  sleep "${3:-0.5}"
}

reach_explorer "$log"

# File > New Report (Ctrl+N) opens the designer over an empty layout.
xdotool windowfocus --sync "$explorer" 2>/dev/null
xdotool key ctrl+n
designer=$(window_named "Report Designer: Report1" 30)
[ -n "$designer" ] || fail "no designer"
xdotool windowfocus --sync "$designer" 2>/dev/null
sleep 1
echo "designer: shown"

# The Data tab, "New...": the Query Wizard.
click 163 124 0.8
click 59 165 1.5
visible_named "Query Wizard" || fail "no wizard"
echo "wizard: shown"
# QSLLabels.DB from the table list (the row after its companion
# QSLLabelInfo.DB), Viacall left out of the fields, sorted by Call, OK.
click 555 31 0.8
click 390 76 0.8
xdotool key Down
sleep 0.8
click 352 56 0.3
click 352 425 0.3
shot wizard
click 645 606 1.5
visible_named "Query Wizard" && fail "the wizard stayed open"
shot view
echo "view: made"

# Call, the first row of the view's field list, pressed and carried in
# small steps over the Design tab, which comes to the front, then down
# onto the detail band and let go.
xdotool mousemove --window "$designer" 48 242
sleep 0.3
xdotool mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$designer" $((48 - step * 2)) $((242 - step * 19))
  sleep 0.1
done
sleep 1.2
for step in 1 2 3 4 5 6; do
  xdotool mousemove --window "$designer" $((36 + step * 25)) $((128 + step * 27))
  sleep 0.1
done
sleep 0.5
xdotool mouseup 1
sleep 1
shot placed
echo "field: dropped"

# The Preview tab and its "PDF..." button.
click 101 124 2
shot preview
export_pdf "$designer" 120 152 "$pdf"
finish 0
