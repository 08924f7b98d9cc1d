#!/bin/sh
# Screenshots of the flagship, the side buttons and the bottom panel, drawn by the headless
# driver with the generated assets: portrait and landscape, English and Russian, with no ships,
# with ship 10 and with ship 36 as the flagship. Usage: docs/screenshots/flagship.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

shoot() {  # name locale ship commands...
  name=$1 locale=$2 ship=$3
  shift 3
  data=$(mktemp -d)
  if [ "$ship" != 0 ]; then
    printf 1 > "$data/how_many_me$ship"
    printf 1000000 > "$data/energyNumber"
  fi
  printf '%s\n' "$@" | "$exe" --headless --data "$data" --seed 5 --locale "$locale" \
    --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for ship in 0 10 36; do
    shoot "$l" "$locale" "$ship" \
      "advance 2000" "tap laboratory2" "advance 450" "screenshot $out/portrait-$l-ship$ship-sliding.png" \
      "advance 3000" "tap flagship" "screenshot $out/portrait-$l-ship$ship.png" \
      "orientation landscapeLeft" "advance 1500" "tap laboratory2" "advance 3000" \
      "tap flagship" "screenshot $out/landscape-$l-ship$ship.png"
  done
done
