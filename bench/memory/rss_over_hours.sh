#!/usr/bin/env bash
# Resident memory of the headless game with the big fleet (two of each of the 41 ship types and
# both bonus flagships, the ships tab opened once so those fly too) over simulated hours: one
# line per simulated hour with VmRSS, then the growth from the first hour to the last.
# Usage: bench/memory/rss_over_hours.sh BUILD_DIR [HOURS] (a Release build; 24 hours by
# default). Needs no display; takes about two seconds a simulated hour.
set -euo pipefail
build=${1:?usage: rss_over_hours.sh BUILD_DIR [HOURS]}
hours=${2:-24}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for i in $(seq 1 41) 1001 1002; do printf '2' > "$data/how_many_me$i"; done

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

coproc game { exec "$build/bin/vexilon" --headless --data "$data" --seed 1 2>/dev/null; }
pid=$game_PID
ask() {
  echo "$1" >&"${game[1]}"
  read -r answer <&"${game[0]}"
  echo "$answer"
}
ask "advance 1100" >/dev/null
ask "tap laboratory2" >/dev/null
first=""
last=""
for ((h = 1; h <= hours; ++h)); do
  ask "advance 3600000" >/dev/null
  kib=$(rss_kib "$pid")
  printf 'hour %2d: RSS %6.1f MiB\n' "$h" "$(echo "$kib / 1024" | bc -l)"
  ((h == 1)) && first=$kib
  last=$kib
done
ask "quit" >/dev/null || true
wait "$pid" || true
echo "growth from hour 1 to hour $hours: $(echo "($last - $first) / 1024" | bc -l | xargs printf '%.1f') MiB"
