#!/usr/bin/env bash
# The core's figures through the real driver: CPU time of one simulated hour at an EPS of 1e6,
# and the time from starting `vexilon --headless` on the documents of a played game to its first
# answer (core_bench times the start-up over every key of the table in-process).
# Usage: bench/core/driver_figures.sh BUILD_DIR (a Release build with tests).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

TIMEFORMAT='%U %S'
cpu=$( { time (printf 'set main.addEnergyOnSec 1000000\nadvance 3600000\n' |
               "$build/bin/vexilon" --headless --data "$data" >/dev/null 2>&1) ; } 2>&1 | tail -1)
read -r user sys <<<"$cpu"
echo "advance 3600000 at EPS 1e6 (start-up included): CPU $(echo "$user + $sys" | bc) s (user $user, sys $sys)"

# A played game's documents, written by its own autosave and suspend save.
printf 'set main.addEnergyOnSec 1000000\nset main.stars 5\nadvance 61000\nsuspend\n' |
  "$build/bin/vexilon" --headless --data "$data" >/dev/null 2>&1
echo "documents: $(ls "$data" | wc -l)"
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  echo "get main.energyNumber" | "$build/bin/vexilon" --headless --data "$data" >/dev/null 2>&1
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
done
echo "vexilon --headless over those documents, start to first answer and exit: best of 5 = ${best} ms"
