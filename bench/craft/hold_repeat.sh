#!/usr/bin/env bash
# The hold-to-repeat figure through the real driver: the CPU time of a finger held on the Craft
# button of the level-1 front turret until 10,000 turrets are crafted (500 ms, then one every
# 100 ms: 1,000,400 ms of simulated time), against the same run with the finger never put down.
# Five runs of each; the median and the range.
# Usage: bench/craft/hold_repeat.sh BUILD_DIR (a Release build).
set -euo pipefail
build=${1:?usage: hold_repeat.sh BUILD_DIR}
hold_ms=1000450

run() {  # the last command: "hold craft/13/craft MS" or "advance MS"
  local data
  data=$(mktemp -d)
  printf 1 > "$data/evercraft"
  printf 240000 > "$data/craft_5"  # plasma cells, 24 a turret
  printf 240000 > "$data/craft_7"  # absolute liquids, 24 a turret
  TIMEFORMAT='%U %S'
  local cpu answer
  cpu=$( { time (printf '%s\n' "advance 1100" "tap laboratory4" "advance 1000" \
                   "tap category/3/go" "advance 1500" "$1" "get craft.FT1.count" |
                 "$build/bin/vexilon" --headless --data "$data" --seed 1 2>/dev/null |
                 tail -1 > "$data/answer") ; } 2>&1 | tail -1)
  answer=$(cat "$data/answer")
  rm -rf "$data"
  read -r user sys <<<"$cpu"
  echo "$(echo "$user + $sys" | bc) $answer"
}

summary() {  # label, then the CPU seconds of each run
  local label=$1
  shift
  printf '%s\n' "$@" | sort -n | awk -v label="$label" '
    { v[NR] = $1 } END { printf "%s: median %.2f s, range %.2f to %.2f s (%d runs)\n",
                         label, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}

held=() idle=()
for i in 1 2 3 4 5; do
  read -r cpu count <<<"$(run "hold craft/13/craft $hold_ms")"
  [ "$count" = '{"value":10000.0}' ] || { echo "the hold crafted $count, not 10000" >&2; exit 1; }
  held+=("$cpu")
  read -r cpu _ <<<"$(run "advance $hold_ms")"
  idle+=("$cpu")
done
summary "hold, 10,000 crafts (start-up included)" "${held[@]}"
summary "the same time without the finger" "${idle[@]}"
