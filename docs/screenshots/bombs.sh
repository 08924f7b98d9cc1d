#!/bin/sh
# Screenshots of the bombs, drawn by the headless driver with the generated assets: portrait and
# landscape, English and Russian. A plasma bomb of level 3 most of the way up, launched from
# the craft tab; the same bomb at its arrival over a meteor shower, the meteors blowing up under
# its "+" text; the text of a gluon bomb of level 1 and of a quark bomb of level 3 at arrival.
# Usage: docs/screenshots/bombs.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

shoot() {  # file locale orientation commands...
  file=$1 locale=$2 orientation=$3
  shift 3
  data=$(mktemp -d)
  # The first-time explanations were read long ago; a fleet that brings meteors, and bombs held.
  for flag in evercraft evermeteor; do printf 1 > "$data/$flag"; done
  printf 2500 > "$data/Energy per sec"
  printf 1000000000 > "$data/energyNumber"
  for id in 10 29 31; do printf 1 > "$data/craft_$id"; done
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "$@" "screenshot $out/$file" |
    "$exe" --headless --data "$data" --seed 3 --locale "$locale" \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

# The meteor combo held at 100 for a while: a meteor every 350 ms or so.
shower() {
  i=0
  while [ "$i" -lt 25 ]; do
    printf '%s\n' "set global.meteor_combo 100" "advance 300"
    i=$((i + 1))
  done
}

# The craft tab at the bombs of level `1` or `3` (categories 2 and 6).
bombs_page() {
  category=2
  [ "$1" = 3 ] && category=6
  printf '%s\n' "tap laboratory4" "advance 1000" "tap category/$category/go" "advance 1500"
}

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    shoot "bombs-flight-$l-$o.png" "$locale" "$o" "$(bombs_page 3)" \
      "tap craft/39/launch" "advance 1400"
    shoot "bombs-burst-$l-$o.png" "$locale" "$o" "$(bombs_page 3)" "$(shower)" \
      "tap craft/39/launch" "advance 2250"
    shoot "bombs-acceleration-$l-$o.png" "$locale" "$o" "$(bombs_page 1)" \
      "tap craft/10/launch" "advance 2300"
    shoot "bombs-credit-$l-$o.png" "$locale" "$o" "$(bombs_page 3)" \
      "tap craft/41/launch" "advance 2300"
  done
done
