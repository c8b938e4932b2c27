#!/usr/bin/env bash
# The auto-scroll's CPU cost and frame pacing on a real X server with two monitors: runs
# bench_teleprompter under the shared two-monitor Xvfb script, once with the strip cache and once
# drawing the text every frame as before. Usage: bench/teleprompter.sh [build dir] [speed]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
speed=${2:-3}
xvfb=$here/../../shared/testing/xvfb-two-screens.sh
export LANG=C.UTF-8
cmake --build "$build" --target bench_teleprompter > /dev/null
for mode in "" --direct; do
    bash "$xvfb" "$build/bench/bench_teleprompter" --speed "$speed" $mode 2>/dev/null
done
