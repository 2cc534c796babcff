# Sourced after DISPLAY is set: with KORVEL_E2E_WM naming a window manager
# (openbox), starts it on the display and waits until it runs, so that focus,
# popups and dialogs behave as on a desktop; sets wm to its process id, empty
# without one. stop_wm ends it.
wm=""
if [ -n "$KORVEL_E2E_WM" ]; then
  command -v "$KORVEL_E2E_WM" >/dev/null || { echo "no window manager $KORVEL_E2E_WM"; exit 1; }
  "$KORVEL_E2E_WM" >/dev/null 2>&1 &
  wm=$!
  # Running once it has put its check window on the root window.
  tries=0
  while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && [ $tries -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
fi

stop_wm() {
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
}
