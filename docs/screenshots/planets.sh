#!/bin/sh
# Screenshots of the planets tab and of the building choice tab, drawn by the headless driver
# with the generated assets: portrait and landscape, English and Russian. The planets tab at the
# start (every planet still to conquer, the first within reach); with planet 1 carrying a
# working mine and planet 2 conquered with nothing built; scrolled on to planet 3 with a paused
# factory of level-3 gluon bombs and planet 4 to conquer with a bombing credit waiting (the red
# bar); a building's destroy confirmation; the building choice tab of planet 2 at its start and
# scrolled on to the quark and singular bombs of level 1.
# Usage: docs/screenshots/planets.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

# Drags the strip to the left by about `cards` cards: the strip moves twice as far as the
# finger, in steps shorter than a tenth of the width.
drag() {  # cards width height
  steps=$(($1 * 12)) y=$(($3 - 60))
  printf '%s\n' "touch began $(($2 - 20)) $y"
  i=1
  while [ "$i" -le "$steps" ]; do
    printf '%s\n' "touch moved $(($2 - 20 - i * $2 / 50)) $y"
    i=$((i + 1))
  done
  printf '%s\n' "touch ended $(($2 - 20 - steps * $2 / 50)) $y"
}

shoot() {  # file locale orientation planets commands...
  file=$1 locale=$2 orientation=$3 planets=$4
  shift 4
  data=$(mktemp -d)
  printf 1000000 > "$data/energyNumber"
  [ "$planets" = none ] && printf 150000 > "$data/energyNumber"
  printf 500 > "$data/Energy per sec"
  printf 1 > "$data/evermeteor"
  if [ "$planets" = built ]; then
    for i in 1 2 3; do printf 1 > "$data/how_many_me_planet$i"; done
    printf 1 > "$data/planet_fact_1"
    printf 1 > "$data/planet_fact_power1"
    printf 40 > "$data/planet_fact_3"
    printf 200000 > "$data/planetbombingenergy"
  fi
  width=540 height=960
  turn=""
  if [ "$orientation" = landscape ]; then
    width=960 height=540
    turn="orientation landscapeLeft"
  fi
  { printf '%s\n' "advance 1100" "$turn" "advance 1100" "tap laboratory3" "advance 4500"
    for line in "$@"; do
      case $line in
        drag*) drag "${line#drag }" "$width" "$height" ;;
        *) printf '%s\n' "$line" ;;
      esac
    done
    printf '%s\n' "advance 400" "screenshot $out/$file"
  } | "$exe" --headless --data "$data" --seed 3 --locale "$locale" \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    shoot "planets-start-$l-$o.png" "$locale" "$o" none
    shoot "planets-mine-$l-$o.png" "$locale" "$o" built
    shoot "planets-factory-$l-$o.png" "$locale" "$o" built "drag 2"
    shoot "planets-destroy-$l-$o.png" "$locale" "$o" built "tap planet/1/cross"
    shoot "planets-choice-$l-$o.png" "$locale" "$o" built "tap planet/2/button" "advance 500" \
      "press-alert 1" "advance 6000"
    shoot "planets-choice-bombs-$l-$o.png" "$locale" "$o" built "tap planet/2/button" \
      "advance 500" "press-alert 1" "advance 6000" "drag 10"
  done
done
