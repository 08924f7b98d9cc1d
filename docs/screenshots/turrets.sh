#!/bin/sh
# Screenshots of the turrets, drawn by the headless driver with the generated assets: portrait
# and landscape. Ten units of each kind of one level (the round turret alone for level 4), and
# all of them together, firing at an alien wave of level 125 and the meteors that come with it,
# 10 ms after a moment when each held kind fires (every 100 ms), so the beams of that moment
# show: level 1 green, 2 red, 3 black, 4 white of a random width, each with its white core.
# Usage: docs/screenshots/turrets.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

shoot() {  # file orientation turret-ids...
  file=$1 orientation=$2
  shift 2
  data=$(mktemp -d)
  # The first-time explanations were read long ago; a fleet that brings waves and meteors.
  for flag in evermeteor everalien; do printf 1 > "$data/$flag"; done
  printf 2000000 > "$data/Energy per sec"
  printf 5000000000 > "$data/energyNumber"
  printf 293 > "$data/comboaliens"
  for id in "$@"; do printf 10 > "$data/craft_$id"; done
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "advance 5900" "advance 10" \
    "screenshot $out/$file" |
    "$exe" --headless --data "$data" --seed 3 --locale en_US \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

for orientation in portrait landscape; do
  shoot "turrets-level1-$orientation.png" "$orientation" 35 36 37 38
  shoot "turrets-level2-$orientation.png" "$orientation" 39 40 41 42
  shoot "turrets-level3-$orientation.png" "$orientation" 43 44 45 46
  shoot "turrets-level4-$orientation.png" "$orientation" 50
  shoot "turrets-all-levels-$orientation.png" "$orientation" \
    35 36 37 38 39 40 41 42 43 44 45 46 50
done
