#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (ASan and UBSan) in their own
# build folder and runs each for a while: `tools/fuzz.sh [seconds] [target...]`
# (60 s each and every target by default; FUZZ_SEED fixes the random seed). Each target's corpus grows in the
# build folder from its seeds (tests/fuzz/seeds/<target>) and the program's
# resources; an input that breaks a reader is kept under build/fuzz/findings,
# to be added to tests/fuzz/regressions/<target>/ once the reader is mended.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
build=build/fuzz
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DTESSARY_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in tests/fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Findings inside the libraries the readers use are named in the suppressions;
# every other one ends the run.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/fuzz/ubsan.supp"
# The targets' homes (profiles saved entry by entry) in memory where there is room.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
seed=()
[[ -n "${FUZZ_SEED:-}" ]] && seed=(-seed="$FUZZ_SEED")
failed=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  seeds=()
  for place in "tests/fuzz/seeds/$target" "tests/fuzz/regressions/$target"; do
    [[ -d "$place" ]] && seeds+=("$place")
  done
  echo "== $target for ${seconds}s"
  # One process; the summary line gives executions and coverage. What the
  # readers print (a chart reader names each attribute it cannot read) goes to
  # the log with it, not to the terminal.
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "${seed[@]}" "$corpus" "${seeds[@]}" >"$build/$target.log" 2>&1; then
    echo "!! $target found a failing input (see $findings and $build/$target.log)"
    tail -n 40 "$build/$target.log"
    failed=1
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/$target.log" | tail -2 || true
  grep -oE "cov: [0-9]+ ft: [0-9]+" "$build/$target.log" | tail -1 || true
done
exit $failed
