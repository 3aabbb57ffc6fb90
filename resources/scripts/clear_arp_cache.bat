#!/bin/sh
# Clears this computer's neighbour (ARP) cache, so that a router that changed
# its address is reached at the new one. Needs root rights. Started from the
# program, without a terminal, it shows its output in a terminal window when
# the desktop has one.
if [ ! -t 1 ] && [ -z "$TESSARY_SCRIPT_TERMINAL" ] && [ -n "$DISPLAY$WAYLAND_DISPLAY" ] &&
    command -v x-terminal-emulator >/dev/null 2>&1; then
    export TESSARY_SCRIPT_TERMINAL=1
    exec x-terminal-emulator -e sh "$0"
fi
if ip neigh flush all; then
    echo "The ARP cache is cleared."
    status=0
else
    echo "The ARP cache could not be cleared: root rights are needed."
    status=1
fi
if [ -n "$TESSARY_SCRIPT_TERMINAL" ]; then
    printf 'Press Enter to close. '
    read -r _
fi
exit "$status"
