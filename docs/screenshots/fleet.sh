#!/bin/sh
# Screenshots of the ships tab and of the fleet in flight, drawn by the headless driver with the
# generated assets: portrait and landscape, English and Russian; the tab at the start, with
# ships 1 to 5 owned, with all 41 (the pirate cards and the bonus flagships), and the sky about
# 93 s after start-up with two of each of the 31 highest types in flight.
# Usage: docs/screenshots/fleet.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

shoot() {  # file locale orientation owned count commands...
  file=$1 locale=$2 orientation=$3 owned=$4 count=$5
  shift 5
  data=$(mktemp -d)
  i=1
  while [ "$i" -le "$owned" ]; do
    printf '%s' "$count" > "$data/how_many_me$i"
    i=$((i + 1))
  done
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "$@" "screenshot $out/$file" |
    "$exe" --headless --data "$data" --seed 3 --locale "$locale" \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    shoot "fleet-tab-start-$l-$o.png" "$locale" "$o" 0 1 "tap laboratory2" "advance 4500"
    shoot "fleet-tab-5-ships-$l-$o.png" "$locale" "$o" 5 1 "set main.energyNumber 20000" \
      "set main.addEnergyOnSec 364" "tap laboratory2" "advance 4500"
    shoot "fleet-tab-41-ships-$l-$o.png" "$locale" "$o" 41 1 "set main.energyNumber 1e22" \
      "set main.achievPirate true" "tap laboratory2" "advance 5000"
    shoot "fleet-flight-31-types-$l-$o.png" "$locale" "$o" 41 2 "set main.addEnergyOnSec 5e16" \
      "set main.energyNumberEver 1e24" "advance 91000"
  done
done
