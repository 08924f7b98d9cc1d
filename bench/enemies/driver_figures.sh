#!/usr/bin/env bash
# The enemies' figure through the real driver: CPU time of one simulated hour of mid-game (EPS
# 1e8: alien waves every 71 s or more and meteors every few seconds), start-up included, over
# five runs: the median and the range.
# Usage: bench/enemies/driver_figures.sh BUILD_DIR [KEY=VALUE...] (a Release build with tests);
# each KEY=VALUE is one more document of the game played (bench/turrets holds its turrets so).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR [KEY=VALUE...]}
shift
extra=("$@")

TIMEFORMAT='%U %S'
runs=()
for run in 1 2 3 4 5; do
  data=$(mktemp -d)
  printf '1' > "$data/evermeteor"
  printf '1' > "$data/everalien"
  printf '100000000' > "$data/Energy per sec"
  for document in "${extra[@]}"; do printf '%s' "${document#*=}" > "$data/${document%%=*}"; done
  cpu=$( { time (printf 'advance 3600000\n' |
                 "$build/bin/vexilon" --headless --data "$data" --seed "$run" > /dev/null 2>&1) ; } 2>&1 | tail -1)
  read -r user sys <<<"$cpu"
  runs+=("$(echo "$user $sys" | awk '{printf "%.3f", $1 + $2}')")
  rm -rf "$data"
done
sorted=$(printf '%s\n' "${runs[@]}" | sort -n)
echo "advance 3600000 at EPS 1e8${extra[*]:+ with ${extra[*]}} (start-up included), CPU s of 5 runs: $(echo $sorted)"
echo "median $(echo "$sorted" | sed -n 3p) s, range $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1) s"
