#!/usr/bin/env bash
# The flagship's figure through the real driver: CPU time of one simulated hour of holding the
# flagship with autofire at its fastest (repiter_rate 0.05, a step every 100 ms), start-up
# included. Usage: bench/screen/driver_figures.sh BUILD_DIR (a Release build).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

TIMEFORMAT='%U %S'
cpu=$( { time (printf 'advance 2000\nset main.repiter_rate 0.05\ntouch began 270 480 1\nadvance 3600000\nget main.energyNumber\n' |
               "$build/bin/vexilon" --headless --data "$data" > "$data/answers" 2>/dev/null) ; } 2>&1 | tail -1)
read -r user sys <<<"$cpu"
echo "an hour of autofire every 100 ms (start-up included): CPU $(echo "$user + $sys" | bc) s (user $user, sys $sys)"
echo "energy after it: $(tail -1 "$data/answers")"
