#!/bin/sh
# Drives korvel-reporter like a user on an X server of its own through the
# label road: "Open Table" with the log, "Reporter", the ready report "QSL
# Labels 3x10" previewed from the explorer (first label of a fresh sheet),
# a callsign found in the preview, the labels written to PDF, the question
# whether to mark them as sent answered (ANSWER "mark": yes), then the
# preview and the explorer closed and the status line read.
# Prints "explorer: shown", "preview: shown", "find: TEXT", "pdf: written",
# "mark: asked" (and "mark: done") and "status: TEXT"; leaves screenshots
# in OUTDIR.
PROGRAM=$1
log=$2
OUT=$3
call=$4
pdf=$5
answer=$6
. "$(dirname "$0")/xsession.sh"

# Whether window W is gone or shows something else than BEFORE.
closed_or_changed() {
  hidden "$1" || [ "$(look "$1")" != "$2" ]
}

reach_explorer "$log"

# The first report of "QSL Labels", then File > Print Preview; the first
# label of a fresh sheet is the default.
choose_first_label_report
import -window root "$OUT/explorer.png"
keys "$explorer" alt+f
xdotool key v
ready "First Label" 30 "no first-label question" no-first
import -window root "$OUT/first-label.png"
xdotool key Return
ready "QSL Labels 3x10" 60 "no preview" no-preview
preview=$shown
echo "preview: shown"

# Find the callsign: Ctrl+F, the text, Return for the next match.
keys "$preview" ctrl+f
before=$(look "$preview")
xdotool type --delay 20 "$call"
changed_then_settled "$preview" "$before"
keys "$preview" Return
import -window root "$OUT/found.png"
# The count from the preview's own window, wherever a window manager put it.
import -window "$preview" "$OUT/found-window.png"
convert "$OUT/found-window.png" -crop 300x24+560+30 +repage -resize 400% "$OUT/findcount.png"
echo "find: $(tesseract "$OUT/findcount.png" - --psm 7 2>/dev/null | head -n 1 | sed 's/ *$//')"

# "PDF..." on the preview's tool bar.
export_pdf "$preview" 120 15 "$pdf"
answer_marking "$answer"

# Escape closes the find bar where it still has the focus, then the preview.
focused "$preview"
before=$(look "$preview")
xdotool key Escape
within 30 closed_or_changed "$preview" "$before" || die "Escape did nothing in the preview"
if ! hidden "$preview"; then
  settled "$preview"
  xdotool key Escape
fi
gone "$preview"
focused "$explorer"
before=$(look "$main")
xdotool key Escape
gone "$explorer"
changed_then_settled "$main" "$before"
status_read "$main"
echo "status: $status"
finish 0
