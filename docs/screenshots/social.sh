#!/bin/sh
# Screenshots of the clans, the chat panel and a promo gift, drawn by the headless driver with the
# generated assets against a vexilon-server of the build on loopback with a SQLite file of its
# own: portrait and landscape, English and Russian. The clan window of its leader and of a
# member, at its start and at the goods; the chat panel in each of its modes with long and
# Russian texts; the alert of a promo gift.
# Usage: docs/screenshots/social.sh [BUILD_DIR]
set -e
build=${1:-build}
out=$(cd "$(dirname "$0")" && pwd)
exe="$build/bin/vexilon"
. "$out/server.sh"
. "$out/drag.sh"

# The server, its wall clock a little ahead whenever a balance has to rise or a post must wait,
# and the promo code the gift comes from.
: > "$work/clock"
"$build/bin/vexilon-server" promo add NEWYEAR --uses 100 --db "sqlite:$work/server.db" \
  --gift '{"stars":100,"energyNumber":1000000,"craft_1":5,"craft_5":2,"how_many_me3":1}' > /dev/null
start_server --test-clock-file "$work/clock"

ahead=0
later() {  # moves the server's clock on by $1 ms
  ahead=$((ahead + $1))
  echo "$ahead" > "$work/clock"
}
ask() {  # path, then name=value pairs
  url="http://$address$1"
  shift
  for pair in "$@"; do
    set -- "$@" --data-urlencode "$pair"
    shift
  done
  curl -s "$url" "$@" > /dev/null
}
player() {  # login, password, dark energy
  ask /vexilon/try_register.php "login=$1" "pass=$2"
  b=1
  while [ "$b" -le "$3" ]; do
    later 960000
    ask /vexilon/try_save_darkenergy.php "login=$1" "pass=$2" "darkenergy=$b"
    b=$((b + 1))
  done
}
say() {  # login, password, message
  later 3000
  ask /chat/try_save.php "login=$1" "pass=$2" "message=$3"
}

player Ann pw1 14
player Bob pw2 6
player Vera pw3 9
player Oleg pw4 3
ask /vexilon/try_create_clan.php login=Ann pass=pw1 "clan_name=Star Wolves"
ask /vexilon/try_save_tax.php login=Ann pass=pw1 tax=5
ask /vexilon/try_save_slogan.php login=Ann pass=pw1 "slogan=Together to the edge of the Multiverse!"
ask /vexilon/try_save_clan_goods.php login=Ann pass=pw1 'save={"clanGoodStartPower":2,"clanGoodLongTap":1}'
ask /vexilon/try_join_clan.php login=Bob pass=pw2 "clan_name=Star Wolves"
ask /vexilon/try_create_clan.php login=Vera pass=pw3 "clan_name=Северный ветер"
ask /vexilon/try_save_slogan.php login=Vera pass=pw3 "slogan=Вперёд, к звёздам!"
ask /vexilon/try_join_clan.php login=Oleg pass=pw4 "clan_name=Северный ветер"
say Ann pw1 "Hi all! Who wants to join Star Wolves? The entry fee is only 5 dark energy and our goods start every new game with a hundred million energy."
say Vera pw3 "Привет! Северный ветер набирает игроков, вступительный взнос не нужен."
say Bob pw2 "Just beat the separatist boss twice, the null-bomb is ready :)"
say Oleg pw4 "Кто знает, как быстрее получить тёмную энергию? Я на втором цикле."
say Ann pw1 "Tip: buy the Assistant first, autofire keeps going after you let go."

shoot() {  # file locale orientation login password commands...
  file=$1 locale=$2 orientation=$3 login=$4 pass=$5
  shift 5
  data=$(mktemp -d)
  turn=""
  [ "$orientation" = landscape ] && turn="orientation landscapeLeft"
  account=""
  [ -n "$login" ] && account="set main.login \"$login\"
set main.pass \"$pass\""
  printf '%s\n' "$account" "advance 1100" "$turn" "advance 1100" "$@" "screenshot $out/$file" |
    "$exe" --headless --data "$data" --settings "$work/settings.json" --seed 3 \
      --locale "$locale" --wall-clock 1700000000 --date 2026-05-01 > /dev/null 2>&1
  rm -rf "$data"
}

window="tap laboratory5
advance 1500"
for locale in en_US ru_RU; do
  l=${locale%%_*}
  for o in portrait landscape; do
    if [ "$o" = portrait ]; then width=540; else width=960; fi
    card=$((width * 10 / 21))
    goods=$(drag $((card * 5)) 60)
    shoot "clan-leader-$l-$o.png" "$locale" "$o" Ann pw1 "$window"
    shoot "clan-leader-goods-$l-$o.png" "$locale" "$o" Ann pw1 "$window" "$goods" "advance 1000"
    shoot "clan-member-$l-$o.png" "$locale" "$o" Bob pw2 "$window" "$(drag $((card * 3)) 60)" \
      "advance 1000"
    shoot "clan-member-goods-$l-$o.png" "$locale" "$o" Bob pw2 "$window" "$goods" "advance 1000"

    # The chat panel: the chat, the rating, the clans, the members and hidden.
    switch="tap buttonBye4
advance 1000"
    shoot "chat-chat-$l-$o.png" "$locale" "$o" Ann pw1 "advance 1000"
    shoot "chat-rating-$l-$o.png" "$locale" "$o" Ann pw1 "$switch"
    shoot "chat-clans-$l-$o.png" "$locale" "$o" Ann pw1 "$switch" "$switch"
    shoot "chat-members-$l-$o.png" "$locale" "$o" Ann pw1 "$switch" "$switch" "$switch"
    shoot "chat-hidden-$l-$o.png" "$locale" "$o" Ann pw1 "$switch" "$switch" "$switch" "$switch"
    shoot "chat-guest-members-$l-$o.png" "$locale" "$o" "" "" "tap chat_left" "advance 1000" \
      "tap chat_left" "advance 1000"

    shoot "promo-gift-$l-$o.png" "$locale" "$o" "" "" "tap laboratory6" "advance 1000" \
      "$(drag $((card * 5)) 60)" "advance 500" "type web/7/field1 NEWYEAR" "tap web/7/button" \
      "advance 200"
  done
done
