#!/usr/bin/env bash
# The planets' figure through the real driver: CPU time of one simulated hour, start-up included,
# with all 39 planets conquered and 39 buildings working (mines and factories that compete for
# the same ingredients), every laboratory and star level at 50, all 41 ship types flying and the
# planets tab open. Five runs; the median and the range.
# Usage: bench/planets/driver_figures.sh BUILD_DIR (a Release build with tests).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}
runs=${RUNS:-5}

TIMEFORMAT='%U %S'
figures=()
for _ in $(seq 1 "$runs"); do
  data=$(mktemp -d)
  "$build/bin/planets_bench" --write-documents "$data"
  cpu=$( { time (printf 'advance 1100\ntap laboratory3\nadvance 3600000\n' |
                 "$build/bin/vexilon" --headless --data "$data" --seed 1 > /dev/null 2>&1) ; } 2>&1 | tail -1)
  read -r user sys <<<"$cpu"
  figures+=("$(echo "$user + $sys" | bc)")
  rm -rf "$data"
done
sorted=$(printf '%s\n' "${figures[@]}" | sort -n)
echo "advance 3600000 with 39 buildings, levels 50, 41 ship types (start-up included), $runs runs:" \
     "CPU median $(echo "$sorted" | sed -n "$(( (runs + 1) / 2 ))p") s," \
     "range $(echo "$sorted" | head -1)-$(echo "$sorted" | tail -1) s"
