#!/usr/bin/env bash
# The fleet's figure through the real driver: CPU time of one simulated hour with every ship type
# owned, once and twice over (two copies of a type fly per generation), and the ships tab opened
# once so that both bonus flagships fly too.
# Usage: bench/fleet/driver_figures.sh BUILD_DIR (a Release build with tests).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}

TIMEFORMAT='%U %S'
for owned in 1 2; do
  data=$(mktemp -d)
  for i in $(seq 1 41) 1001 1002; do printf '%s' "$owned" > "$data/how_many_me$i"; done
  cpu=$( { time (printf 'advance 1100\ntap laboratory2\nadvance 3600000\n' |
                 "$build/bin/vexilon" --headless --data "$data" --seed 1 > /dev/null 2>&1) ; } 2>&1 | tail -1)
  read -r user sys <<<"$cpu"
  echo "advance 3600000, $owned of each of the 41 types and both bonus flagships (start-up included):" \
       "CPU $(echo "$user + $sys" | bc) s (user $user, sys $sys)"
  rm -rf "$data"
done
