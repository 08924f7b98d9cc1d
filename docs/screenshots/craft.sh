#!/bin/sh
# Screenshots of the craft tab and the achievements tab, drawn by the headless driver with the
# generated assets: portrait and landscape, English and Russian. The category page; the items
# page of the level-1 bombs with materials for some of them; the scheme page of the level-2
# front turret, dragged on to its raw materials; the dark energy page, which turns the screen to the sub-universe with a level-2
# drone held; the achievements with Pirate earned and a bomb launched this cycle.
# Usage: docs/screenshots/craft.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

shoot() {  # file locale orientation commands...
  file=$1 locale=$2 orientation=$3
  shift 3
  data=$(mktemp -d)
  # The first-time explanations were read long ago; some materials and items are held.
  for flag in evercraft everdarkenergy everdarkmattery; do printf 1 > "$data/$flag"; done
  printf 3 > "$data/craft_5"      # plasma cells
  printf 14 > "$data/craft_6"     # superactive matter
  printf 120 > "$data/craft_1"    # plasma wisps
  printf 2 > "$data/craft_9"      # plasma bombs of level 1
  printf 1 > "$data/craft_54"     # a subuniverse drone of level 2
  printf 3 > "$data/craft_49"     # dark energy
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "$@" "screenshot $out/$file" |
    "$exe" --headless --data "$data" --seed 3 --locale "$locale" \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

# A finger drags the strip to the left by 800 px (the strip moves twice as far as the finger).
drag_strip() {  # orientation
  y=870
  [ "$1" = landscape ] && y=500
  x=500
  printf '%s\n' "touch began $x $y 5"
  while [ "$x" -gt 100 ]; do
    x=$((x - 40))
    printf '%s\n' "touch moved $x $y 5"
  done
  printf '%s\n' "touch ended $x $y 5" "advance 100"
}

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    shoot "craft-categories-$l-$o.png" "$locale" "$o" "tap laboratory4" "advance 1000"
    shoot "craft-items-bombs-$l-$o.png" "$locale" "$o" "tap laboratory4" "advance 1000" \
      "tap category/2/go" "advance 1500"
    shoot "craft-scheme-turret-$l-$o.png" "$locale" "$o" "tap laboratory4" "advance 1000" \
      "tap category/5/go" "advance 1500" "tap craft/29/scheme" "advance 2000" "$(drag_strip "$o")"
    shoot "craft-subuniverse-$l-$o.png" "$locale" "$o" "tap laboratory4" "advance 1000" \
      "tap category/0/go" "advance 3000"
    shoot "achiev-$l-$o.png" "$locale" "$o" "set main.achievPirate true" \
      "set main.achievDefencerFlag true" "achievements" "advance 1000"
  done
done
