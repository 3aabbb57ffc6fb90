#!/usr/bin/env bash
# The main job of `make run`. Until the application shell exists it runs the benchmarks.
set -euo pipefail
build_dir=$1
echo "The application shell is not built yet: running the benchmarks instead."
for b in "$build_dir"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
