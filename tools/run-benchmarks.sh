#!/usr/bin/env bash
# The main job of `make bench`: runs every benchmark program of a build once,
# briefly, and then lists each benchmark's ratios against its own baseline
# (the counters named ratio_*), which are the figures to compare between runs.
# Absolute times depend on the machine and its load; the ratios much less.
#   tools/run-benchmarks.sh BUILD_DIR [MIN_SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=$1
min_time=${2:-0.05}
bench_dir="$build_dir/bench"
log_dir="$build_dir/bench-results"

shopt -s nullglob
programs=()
for program in "$bench_dir"/bench_*; do
  [[ -f "$program" && -x "$program" ]] && programs+=("$program")
done
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "No benchmark programs in $bench_dir: build them first (make bench)." >&2
  exit 1
fi

mkdir -p "$log_dir"
failed=()
for program in "${programs[@]}"; do
  name=$(basename "$program")
  echo "== $name"
  # Windows are drawn without a display; the bus benchmark gets a session bus of its own.
  runner=()
  [[ $name == bench_opc_bus ]] && runner=(bash tests/opc/dbus/run-on-own-bus.sh)
  if QT_QPA_PLATFORM=offscreen "${runner[@]}" "$program" --benchmark_min_time="$min_time" \
       >"$log_dir/$name.txt" 2>"$log_dir/$name.err"; then
    grep -E '^BM_' "$log_dir/$name.txt"
  else
    failed+=("$name")
    echo "   FAILED (see $log_dir/$name.err)"
  fi
done

echo
echo "== Ratios against each benchmark's own baseline"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  [[ -f "$log_dir/$name.txt" ]] || continue
  grep -E '^BM_' "$log_dir/$name.txt" | while read -r benchmark rest; do
    ratios=$(grep -oE '\bratio_[A-Za-z0-9_]+=[^ ]+' <<<"$rest" | tr '\n' ' ')
    [[ -n "$ratios" ]] && printf '%-24s %-60s %s\n' "$name" "$benchmark" "$ratios"
  done
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo
  echo "Failed: ${failed[*]}" >&2
  exit 1
fi
