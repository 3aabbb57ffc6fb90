#!/usr/bin/env bash
# Runs a test program on a session bus of its own, which ends with it: no test
# reaches the bus of the user running the tests.
set -euo pipefail
export TESSARY_OWN_TEST_BUS=1
exec dbus-run-session -- "$@"
