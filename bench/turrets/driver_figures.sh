#!/usr/bin/env bash
# The turrets' figure through the real driver: CPU time of one simulated hour with every turret
# kind held 1000 times while meteors and alien waves come (EPS 1e8), start-up included, over five
# runs: the median and the range.
# Usage: bench/turrets/driver_figures.sh BUILD_DIR (a Release build).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}

TIMEFORMAT='%U %S'
runs=()
for run in 1 2 3 4 5; do
  data=$(mktemp -d)
  printf '1' > "$data/evermeteor"
  printf '1' > "$data/everalien"
  printf '100000000' > "$data/Energy per sec"
  for id in 35 36 37 38 39 40 41 42 43 44 45 46 50; do printf '1000' > "$data/craft_$id"; done
  cpu=$( { time (printf 'advance 3600000\n' |
                 "$build/bin/vexilon" --headless --data "$data" --seed "$run" > /dev/null 2>&1) ; } 2>&1 | tail -1)
  read -r user sys <<<"$cpu"
  runs+=("$(echo "$user $sys" | awk '{printf "%.3f", $1 + $2}')")
  rm -rf "$data"
done
sorted=$(printf '%s\n' "${runs[@]}" | sort -n)
echo "advance 3600000, every turret kind x1000, EPS 1e8 (start-up included), CPU s of 5 runs: $(echo $sorted)"
echo "median $(echo "$sorted" | sed -n 3p) s, range $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1) s"
