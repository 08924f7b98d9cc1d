#!/usr/bin/env bash
# The window's CPU as a player would see it, on a machine with no GPU: the real game in a window
# under Xvfb, its CPU time (from /proc) and its frame counts (SIGUSR1) read over 30 s, for three
# scenes at two sizes, against the same scene drawn headless (window_scene_frames): paced at 30
# frames a second like the window (what presenting is measured against), and back to back (the
# drawing alone, caches warm). Prints the median and range of RUNS runs, and the three ratios
# the window is held to.
#
# Usage: bench/window/cpu_per_frame.sh BUILD_DIR [RUNS] [-- GAME OPTIONS...]
#   BUILD_DIR: a Release build configured with -DVX_TESTS=ON; RUNS: 5 by default.
#   Game options go to the window only (e.g. -- --renderer gpu).
# Scenes: idle (a new game, nothing bought), fleet (two of each ship owned, flying), tab (a new
# game with the ships tab opened by a click 3 s in). Needs Xvfb and xdotool; installs xdotool
# when it is missing.
set -euo pipefail
build=${1:?usage: cpu_per_frame.sh BUILD_DIR [RUNS] [-- GAME OPTIONS...]}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
[[ "${1:-}" == "--" ]] && shift
game_options=("$@")

if ! command -v xdotool >/dev/null; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends xdotool >/dev/null ||
    { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get update -q >/dev/null &&
      DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends xdotool >/dev/null; }
fi

warm_up_s=10
measure_s=30
tap_at_s=3
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

ticks=$(getconf CLK_TCK)
cpu_s() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }

# The documents of a scene in a fresh directory.
prepare() {
  local scene=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  if [[ "$scene" == fleet ]]; then
    for i in $(seq 1 41) 1001 1002; do printf '2' > "$dir/how_many_me$i"; done
  fi
}

tap_name() { [[ "$1" == tab ]] && echo laboratory2 || true; }

# Where an object's centre is at a screen size, from the headless driver.
centre_of() {
  local name=$1 size=$2 dir=$work/find
  prepare idle "$dir"
  printf 'advance 1100\nfind %s\n' "$name" |
    "$build/bin/vexilon" --headless --data "$dir" --screen "$size" 2>/dev/null |
    tail -1 | sed 's/.*"x":\([-0-9.e]*\).*"y":\([-0-9.e]*\).*/\1 \2/'
}

# The last "frames: R run, D drawn" line of the log: "R D".
counts() { grep '^frames:' "$1" | tail -1 | sed 's/frames: \([0-9]*\) run, \([0-9]*\) drawn.*/\1 \2/'; }

# One window run: "cpu_ms_per_frame core_share frames drawn".
window_run() {
  local scene=$1 size=$2 display=$3 dir=$work/docs log=$work/window.log
  prepare "$scene" "$dir"
  DISPLAY=$display "$build/bin/vexilon" --data "$dir" --screen "$size" "${game_options[@]}" >"$log" 2>&1 &
  local pid=$!
  sleep "$tap_at_s"
  local name
  name=$(tap_name "$scene")
  if [[ -n "$name" ]]; then
    read -r x y <<<"$(centre_of "$name" "$size")"
    local wid
    wid=$(DISPLAY=$display xdotool search --sync --name '^Vexilon$' | head -1)
    DISPLAY=$display xdotool mousemove --window "$wid" "${x%.*}" "${y%.*}" click 1
  fi
  sleep $((warm_up_s - tap_at_s))
  kill -USR1 "$pid"
  local c0 t0
  c0=$(cpu_s "$pid")
  t0=$(date +%s.%N)
  sleep "$measure_s"
  kill -USR1 "$pid"
  local c1 t1
  c1=$(cpu_s "$pid")
  t1=$(date +%s.%N)
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid" || true
  local first last
  first=$(grep '^frames:' "$log" | head -1 | sed 's/frames: \([0-9]*\) run, \([0-9]*\) drawn.*/\1 \2/')
  last=$(counts "$log")
  read -r r0 d0 <<<"$first"
  read -r r1 d1 <<<"$last"
  awk -v c="$(echo "$c1 - $c0" | bc -l)" -v t="$(echo "$t1 - $t0" | bc -l)" -v r=$((r1 - r0)) -v d=$((d1 - d0)) \
    'BEGIN { printf "%.3f %.1f %d %d\n", c * 1000 / r, c * 100 / t, r, d }'
}

# One headless run, paced or back to back ("--paced" or ""): its CPU ms per frame.
headless_run() {
  local pacing=$1 scene=$2 size=$3 dir=$work/docs
  prepare "$scene" "$dir"
  "$build/bin/window_scene_frames" $pacing "$dir" "$size" $(tap_name "$scene") 2>/dev/null |
    sed 's/.*cpu_ms_per_frame \([0-9.]*\).*/\1/'
}

# "median min max" of the numbers on stdin.
spread() { sort -g | awk '{v[NR] = $1} END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f\n", m, v[1], v[NR]}'; }

echo "window: $build/bin/vexilon ${game_options[*]}, $runs runs of ${measure_s} s after ${warm_up_s} s"
declare -A window_ms headless_ms
for size in 540x960 1080x1920; do
  w=${size%x*}
  h=${size#*x}
  Xvfb :71 -screen 0 "$((w + 64))x$((h + 64))x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  for scene in idle fleet tab; do
    : >"$work/w" >"$work/share" >"$work/h" >"$work/hot"
    for ((run = 1; run <= runs; ++run)); do
      read -r ms share frames drawn <<<"$(window_run "$scene" "$size" :71)"
      echo "$ms" >>"$work/w"
      echo "$share" >>"$work/share"
      headless_run --paced "$scene" "$size" >>"$work/h"
      headless_run "" "$scene" "$size" >>"$work/hot"
      echo "  $size $scene run $run: window $ms ms/frame ($share % of a core, $frames frames, $drawn drawn)," \
           "headless $(tail -1 "$work/h") ms/frame paced, $(tail -1 "$work/hot") back to back"
    done
    read -r wm wlo whi <<<"$(spread <"$work/w")"
    read -r sm slo shi <<<"$(spread <"$work/share")"
    read -r hm hlo hhi <<<"$(spread <"$work/h")"
    read -r bm blo bhi <<<"$(spread <"$work/hot")"
    window_ms[$size.$scene]=$wm
    headless_ms[$size.$scene]=$hm
    printf '%-9s %-5s window %6.3f ms/frame (%.3f-%.3f), %4.1f %% of a core (%.1f-%.1f); headless paced %6.3f (%.3f-%.3f), back to back %6.3f (%.3f-%.3f)\n' \
      "$size" "$scene" "$wm" "$wlo" "$whi" "$sm" "$slo" "$shi" "$hm" "$hlo" "$hhi" "$bm" "$blo" "$bhi"
    echo "$size $scene $sm" >>"$work/shares"
  done
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
done

echo "ratios (medians):"
for size in 540x960 1080x1920; do
  for scene in idle fleet tab; do
    echo "  $size $scene: window / headless paced = $(echo "${window_ms[$size.$scene]} / ${headless_ms[$size.$scene]}" | bc -l | xargs printf '%.2f') (goal <= 1.3)"
  done
  echo "  $size: idle / fleet frame = $(echo "${window_ms[$size.idle]} / ${window_ms[$size.fleet]}" | bc -l | xargs printf '%.2f') (goal <= 0.2)"
done
echo "  1080x1920 fleet: $(awk '$1 == "1080x1920" && $2 == "fleet" {print $3}' "$work/shares") % of a core (goal <= 50)"
