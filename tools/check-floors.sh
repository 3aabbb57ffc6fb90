#!/usr/bin/env bash
# Fails on an include that runs upward: a file may include headers of its own
# floor and of the floors below it (tools/floors.txt), never of a floor above.
# Tests and benchmarks stand above every floor and are not checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t floors < <(grep -Ev '^[[:space:]]*(#|$)' tools/floors.txt)

# Every source file of a floor with its project includes, as "file<TAB>included".
files=()
for floor in "${floors[@]}"; do
  for f in "$floor"/*.h "$floor"/*.cpp "$floor"/*.inc; do
    [[ -e "$f" ]] && files+=("$f")
  done
done
grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
  sed 's/^\([^:]*\):[^"]*"\([^"]*\)".*/\1\t\2/' |
  while IFS=$'\t' read -r f inc; do
    if [[ -e "$inc" ]]; then printf '%s\t%s\n' "$f" "$inc"; fi
  done | awk -F'\t' -v list="$(printf '%s\n' "${floors[@]}")" '
  BEGIN { n = split(list, names, "\n"); for (i = 1; i <= n; i++) rank[names[i]] = i }
  function floor_of(path,   dir) {
    dir = path; sub(/\/[^\/]*$/, "", dir)
    while (dir != "") {
      if (dir in rank) return dir
      if (dir !~ /\//) break
      sub(/\/[^\/]*$/, "", dir)
    }
    return ""
  }
  {
    from = floor_of($1); to = floor_of($2)
    if (to == "") { printf "%s includes %s, which lies on no floor\n", $1, $2; bad++; next }
    if (rank[to] > rank[from]) { printf "%s (floor %s) includes %s of the higher floor %s\n", $1, from, $2, to; bad++ }
  }
  END { if (bad) { printf "%d include(s) run upward; see tools/floors.txt\n", bad; exit 1 } }'
