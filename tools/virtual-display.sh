# Sourced by the scripts that draw on a virtual X display. start_virtual_display
# starts Xvfb on the first free display number, waits a bounded while for it to
# accept clients and points DISPLAY at it; xvfb_pid is its process. It fails
# when the display did not come up.
start_virtual_display() {
  local number=99
  while [[ -e "/tmp/.X${number}-lock" || -e "/tmp/.X11-unix/X${number}" ]]; do
    number=$((number + 1))
  done
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do
    [[ -e "/tmp/.X11-unix/X${number}" ]] && break
    sleep 0.1
  done
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY
  [[ -e "/tmp/.X11-unix/X${number}" ]]
}
