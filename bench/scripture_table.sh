#!/usr/bin/env bash
# The scripture measures with their budgets in one table: full-text search, the verse step and a
# passage load with the projection open, and the start to the first paint of the main window.
# Runs bench_fulltext_search, bench_main_window and bench_startup from the build folder; the start
# is timed on the X server of $DISPLAY, else on a private Xvfb, else offscreen, and so is the floor
# under it: a bare Qt window with Chinese text (startup_floor), ended at its first paint the same way.
# Usage: bench/scripture_table.sh [build dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
export LANG=C.UTF-8
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

cmake --build "$build" --target veridane bench_fulltext_search bench_main_window bench_startup startup_floor > /dev/null

echo "load before: $(uptime)" >&2
VERIDANE_BENCH_SKIP_LIKE=1 "$build/bench/bench_fulltext_search" > "$log/fulltext.txt"
"$build/bench/bench_main_window" > "$log/main_window.txt" 2>/dev/null
# Seven timed starts of a program: veridane, then the floor.
time_starts() {
    "$build/bench/bench_startup" "$build/veridane" 7 > "$log/startup.txt"
    "$build/bench/bench_startup" "$build/bench/startup_floor" 7 > "$log/floor.txt"
}
if [ -n "${DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=xcb time_starts
    platform="xcb on $DISPLAY"
elif command -v xvfb-run > /dev/null; then
    # -noreset: a desktop's X server does not start afresh when a program ends; Xvfb otherwise
    # resets after each start and the next one waits ~70 ms for it.
    export build log
    xvfb-run -a -s "-noreset -screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb \
        bash -c "$(declare -f time_starts); time_starts"
    platform="xcb on Xvfb"
else
    QT_QPA_PLATFORM=offscreen time_starts
    platform="offscreen"
fi
echo "load after:  $(uptime)" >&2

# The median of the first line that contains the given text.
median() { grep -F -m1 -- "$2" "$log/$1" | sed -E 's/.* median +([0-9.]+) ms.*/\1/'; }

search() { median fulltext.txt "$1, whole Bible"; }
step=$(median main_window.txt "Right-arrow step")
step_paint=$(median main_window.txt "the same step and the paint")
psalm=$(median main_window.txt "_load_selection 诗篇 119")
start=$(median startup.txt "launch to first paint of the main window")
start_cpu=$(median startup.txt "CPU used by then")
floor=$(median floor.txt "launch to first paint of the main window")
floor_cpu=$(median floor.txt "CPU used by then")

printf '| %s | %s | %s |\n' "measure" "Veridane median" "budget"
printf '|---|---|---|\n'
printf '| %s | %s ms | ≤ 2 ms |\n' "full-text \"永不止息\" (gap, whole Bible), count + first page" "$(search '"永不止息", gap')"
printf '| %s | %s ms | ≤ 2 ms |\n' "full-text \"爱 盼望\" (gap, whole Bible), count + first page" "$(search '"爱 盼望", gap')"
printf '| %s | %s ms | ≤ 2 ms |\n' "full-text \"爱\" (gap, whole Bible), count + first page" "$(search '"爱", gap')"
printf '| %s | %s ms (%s ms with the paint of both displays) | ≤ 5 ms |\n' \
    "one Right-arrow verse step, projection open" "$step" "$step_paint"
printf '| %s | %s ms | ≤ 8 ms |\n' "loading 诗篇 119, projection open" "$psalm"
printf '| %s | %s ms / %s ms CPU | ≤ 150 ms / ≤ 100 ms CPU |\n' \
    "launch → first paint of the main window (7 starts, $platform)" "$start" "$start_cpu"
printf '| %s | %s ms / %s ms CPU | — |\n' \
    "the floor: a bare Qt window with Chinese text, the same way" "$floor" "$floor_cpu"
