#!/bin/sh
# Screenshots of the web window and the full reset, drawn by the headless driver with the
# generated assets against a vexilon-server of the build on loopback: portrait and landscape,
# English and Russian. The web window logged out, with a password typed into the log-in card;
# logged in, at its first cards and scrolled to its last ones with a message and a code typed;
# the "Hack" alert of a cycle already finished on the server; the white flash of a reset 1.5 s
# after the Reset card's confirmation.
# Usage: docs/screenshots/web.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT

"$build/bin/vexilon-server" --listen 127.0.0.1:0 --db "sqlite:$work/server.db" \
  --access-log off > "$work/server.out" 2>/dev/null &
server=$!
for _ in $(seq 1 100); do grep -q '^listening on' "$work/server.out" && break; sleep 0.1; done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/server.out")
address="http://127.0.0.1:$port"
printf '{"serverBaseAddress": "%s"}' "$address" > "$work/settings.json"
post() {  # path body
  curl -s -H 'Content-Type: application/x-www-form-urlencoded' -d "$2" "$address$1" > /dev/null
}
post /vexilon/try_register.php 'login=Ann42&pass=secret1'
# The cycle every run of the Hack shot plays has already ended on the server.
post /vexilon/try_save_game_cycles.php 'login=Ann42&pass=secret1&game_cycles=%5B1234567890%5D'

. "$out/drag.sh"

shoot() {  # file locale orientation logged-in commands...
  file=$1 locale=$2 orientation=$3 logged_in=$4
  shift 4
  data=$(mktemp -d) config=$(mktemp -d)
  printf 1234567890 > "$data/gamecycleid"
  printf 1 > "$data/everwin"
  printf 250000 > "$data/energyNumber"
  if [ "$logged_in" = yes ]; then
    printf Ann42 > "$data/login"
    mkdir -m 700 "$config/vexilon"
    (umask 077 && printf '{"pass":"secret1"}' > "$config/vexilon/credentials")
  fi
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  printf '%s\n' "advance 1100" "$turn" "advance 1100" "$@" "screenshot $out/$file" |
    env -u DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME="$config" \
      "$exe" --headless --data "$data" --settings "$work/settings.json" --seed 3 \
      --locale "$locale" --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data" "$config"
}

window="tap laboratory6
advance 1000"
for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    if [ "$o" = portrait ]; then width=540; else width=960; fi
    to_the_end=$(drag $((width * 10 / 21 * 7 - width)) 60)
    # The refresh of a logged-in start finds the finished cycle; its alert is cleared first.
    shoot "web-logged-out-$l-$o.png" "$locale" "$o" no "$window" "type web/2/field1 Ann42" \
      "type web/2/field2 secret1"
    shoot "web-logged-in-$l-$o.png" "$locale" "$o" yes "press-alert 1" "$window"
    shoot "web-logged-in-last-cards-$l-$o.png" "$locale" "$o" yes "press-alert 1" "$window" \
      "$to_the_end" "advance 500" "type web/5/field1 Hello, pilots!" "type web/7/field1 NEWYEAR"
    shoot "web-hack-$l-$o.png" "$locale" "$o" yes
    shoot "web-reset-flash-$l-$o.png" "$locale" "$o" no "$window" "tap web/6/button" \
      "press-alert 1" "advance 1500"
  done
done
