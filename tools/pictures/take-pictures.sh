#!/usr/bin/env bash
# The README's pictures of the views: runs each case of tessary-pictures on a
# virtual X display of its own and keeps the PNG files in the folder given.
# Each case is bounded in time; one that fails ends the run with its reason.
set -euo pipefail
build_dir=$1
out_dir=$2
program="$build_dir/tessary-pictures"
cases=(Pictures.SceneTable Pictures.ColourDiagram Pictures.LightOverTime Pictures.ReportPage RoutersPicture.Routers)

if [[ ! -x "$program" ]]; then
  echo "No picture program at $program: build it first (cmake --build $build_dir --target tessary-pictures)." >&2
  exit 1
fi
for tool in Xvfb pdftoppm ip; do
  command -v "$tool" >/dev/null || { echo "The pictures need $tool (tools/install-deps.sh installs it)." >&2; exit 1; }
done
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

source "$(dirname "$0")/../virtual-display.sh"
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }' EXIT
start_virtual_display || { echo "The virtual display $DISPLAY did not start." >&2; exit 1; }

export QT_QPA_PLATFORM=xcb TESSARY_PICTURES_DIR="$out_dir"
for case in "${cases[@]}"; do
  log="$build_dir/pictures-$case.log"
  status=0
  timeout 300 "$program" --gtest_filter="$case" --gtest_brief=1 >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    grep -E -A3 'Failure|FAILED' "$log" >&2 || tail -n 20 "$log" >&2
    [[ $status -eq 124 ]] && echo "$case took longer than 300 s." >&2
    echo "The picture of $case could not be made (status $status; the whole output is in $log)." >&2
    exit 1
  fi
  grep '^Saved ' "$log" || true
done
