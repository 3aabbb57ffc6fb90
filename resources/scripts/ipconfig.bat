#!/bin/sh
# Shows this computer's network interfaces with their addresses, and its
# routes. Started from the program, without a terminal, it shows them in a
# terminal window when the desktop has one.
if [ ! -t 1 ] && [ -z "$TESSARY_SCRIPT_TERMINAL" ] && [ -n "$DISPLAY$WAYLAND_DISPLAY" ] &&
    command -v x-terminal-emulator >/dev/null 2>&1; then
    export TESSARY_SCRIPT_TERMINAL=1
    exec x-terminal-emulator -e sh "$0"
fi
ip addr show
ip route show
if [ -n "$TESSARY_SCRIPT_TERMINAL" ]; then
    printf 'Press Enter to close. '
    read -r _
fi
