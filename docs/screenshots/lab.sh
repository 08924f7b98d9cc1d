#!/bin/sh
# Screenshots of the laboratory tab, drawn by the headless driver with the generated assets:
# portrait and landscape, English and Russian; the tab at its start, after purchases of the
# first two technologies, scrolled to the star researches after two purchases, and the wipe's
# confirmation.
# Usage: docs/screenshots/lab.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"

# Touch lines that drag the strip left by $1 pixels at height $2: every small move carries the
# strip twice as far as the finger.
drag() {
  x=500 left=$(($1 / 2))
  printf 'touch began 500 %s 7\ntouch moved 500 %s 7\n' "$2" "$2"  # the first move only aims
  while [ "$left" -gt 0 ]; do
    if [ "$x" -lt 60 ]; then
      x=500
      printf 'touch ended 40 %s 7\ntouch began 500 %s 7\ntouch moved 500 %s 7\n' "$2" "$2" "$2"
    fi
    step=20
    [ "$left" -lt 20 ] && step=$left
    x=$((x - step)) left=$((left - step))
    echo "touch moved $x $2 7"
  done
  echo "touch ended $x $2 7"
}

shoot() {  # file locale orientation commands...
  file=$1 locale=$2 orientation=$3
  shift 3
  data=$(mktemp -d)
  printf '1' > "$data/everlaboratory"  # the first visit's note is not what these show
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "tap laboratory1" "advance 5200" "$@" \
    "advance 1000" "screenshot $out/$file" |
    "$exe" --headless --data "$data" --seed 3 --locale "$locale" \
      --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

purchases="set main.energyNumber 400"
for k in 1 2 3; do purchases="$purchases
tap lab/1/upgrade"; done
purchases="$purchases
tap lab/2/upgrade"

for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    if [ "$o" = portrait ]; then width=540 bottom=940; else width=960 bottom=520; fi
    card=$((width * 10 / 21))
    shoot "lab-start-$l-$o.png" "$locale" "$o"
    shoot "lab-purchases-$l-$o.png" "$locale" "$o" "$purchases"
    stars=$(drag $((card * 8)) $bottom)
    shoot "lab-stars-$l-$o.png" "$locale" "$o" "$stars" "set main.stars 10" \
      "tap star/1/upgrade" "tap star/1/upgrade" "tap star/2/upgrade"
    shoot "lab-wipe-$l-$o.png" "$locale" "$o" "$purchases" "tap lab/2/wipe"
  done
done
