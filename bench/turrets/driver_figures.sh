#!/usr/bin/env bash
# The turrets' figure through the real driver: CPU time of one simulated hour with every turret
# kind held 1000 times while meteors and alien waves come (EPS 1e8), start-up included, over five
# runs: the median and the range. The enemies' script plays it with the turret counts added.
# Usage: bench/turrets/driver_figures.sh BUILD_DIR (a Release build).
set -euo pipefail
build=${1:?usage: driver_figures.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
counts=()
for id in 35 36 37 38 39 40 41 42 43 44 45 46 50; do counts+=("craft_$id=1000"); done
exec "$here/../enemies/driver_figures.sh" "$build" "${counts[@]}"
