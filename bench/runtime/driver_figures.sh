#!/usr/bin/env bash
# The driver's speed figures: CPU time of `advance 3600000` (one simulated hour) with three
# repeating timers and an empty scene, and the time from starting `vexilon --headless` to its
# first answer. Usage: bench/runtime/driver_figures.sh BUILD_DIR (a Release build with tests).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

TIMEFORMAT='%U %S'
cpu=$( { time (echo "advance 3600000" | "$build/bin/driver_timer_bench" --headless --data "$data" >/dev/null 2>&1) ; } 2>&1 | tail -1)
read -r user sys <<<"$cpu"
echo "advance 3600000, timers of 200 ms, 1 s, 60 s, empty scene: CPU $(echo "$user + $sys" | bc | sed "s/^\./0./") s (user $user, sys $sys)"

# Start to first answer, measured up to the end of the process (an upper bound). Best of 5.
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  echo "get global.W" | "$build/bin/vexilon" --headless --data "$data" >/dev/null 2>&1
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
done
echo "vexilon --headless, start to first answer and exit: best of 5 = ${best} ms"
