#!/bin/sh
# The online benchmarks' figures: median and range of the event thread's CPU time and of the
# wall time over REPS runs (default 5) of each benchmark.
# Usage: bench/online/figures.sh [BUILD_DIR]
set -e
build=${1:-build-rel}
"$build/bin/online_bench" --benchmark_repetitions="${REPS:-5}" --benchmark_format=json \
  2>/dev/null | python3 -c '
import json, statistics, sys
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append((b["cpu_time"], b["real_time"]))
for name, values in runs.items():
    cpu = sorted(v[0] for v in values)
    wall = sorted(v[1] for v in values)
    print(f"{name}: CPU median {statistics.median(cpu):.1f} ms (range {cpu[0]:.1f} to {cpu[-1]:.1f}),"
          f" wall median {statistics.median(wall):.1f} ms (range {wall[0]:.1f} to {wall[-1]:.1f}),"
          f" {len(values)} runs")
'
