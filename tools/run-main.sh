#!/usr/bin/env bash
# The main job of `make run`: starts the program on the bundled sample design.
# Without a display it runs on a virtual X display, takes a screenshot of the
# shown window into build/screenshot.png and ends; with a display the window
# stays open until it is closed.
set -euo pipefail
build_dir=$1
program="$build_dir/tessary"
design="$build_dir/resources/designs/Sample.tessary"
screenshot="build/screenshot.png"

if [[ ! -x "$program" ]]; then
  echo "No program at $program: build it first." >&2
  exit 1
fi
if [[ ! -f "$design" ]]; then
  echo "No sample design at $design." >&2
  exit 1
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Starting $program on $design"
  exec "$program" "$design"
fi

# No display: a virtual one.
source "$(dirname "$0")/virtual-display.sh"
xvfb_pid=""
program_pid=""
wm_pid=""
cleanup() {
  if [[ -n "$program_pid" ]] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [[ -n "$wm_pid" ]]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
start_virtual_display || { echo "The virtual display $DISPLAY did not start." >&2; exit 1; }
# A window manager, so that the screenshot shows the window's title bar as a desktop would.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

echo "Starting $program on $design (virtual display $DISPLAY)"
"$program" "$design" &
program_pid=$!

# The window is shown within a few seconds; wait a bounded while for it.
for _ in $(seq 1 5); do
  sleep 1
  if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    program_pid=""
    echo "The program ended early (status $status)." >&2
    exit 1
  fi
done

# Open the notifications pane as a user would: a click on the toolbar's
# Notifications button (the window fills the virtual screen), then a moment
# for the pane to show; its pop-up stays. Then the Scheduler tab of the
# bottom panes brings the sample's schedules to the front.
if command -v xdotool >/dev/null; then
  xdotool mousemove 106 61 click 1 || true
  sleep 1
  xdotool mousemove 42 763 click 1 || true
  sleep 1
fi

mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"
echo "Screenshot of the shown window: $screenshot"
