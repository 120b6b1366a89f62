#!/usr/bin/env bash
# Measures door_game (Release build) on the minimal world:
#   - a scripted visit (new character, news, rankings, character sheet,
#     quit): wall time, CPU time and peak memory, averaged over several runs;
#   - the CPU time door_game spends waiting 10 seconds at a prompt with
#     nobody typing.
# Uses bash's timer and GNU time (/usr/bin/time). Not run by CI.
#   bench/visit_bench.sh [RUNS]    (default 20 scripted visits)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
build=build-bench
timer=/usr/bin/time

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target door_game minimal_world \
    > "$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log" >&2
  exit 1
fi
door_game=$PWD/$build/game/door_game

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build"/tools/minimal_world "$scratch/world"
{
  printf '%s\r\n' 1 BENCH "Bench Caller" "" 30 M 0 01/01/27 80 25 10 0 0 1 0 3600 "" "" door.log \
    38400 1 Bench Sysop 0 0 0 0 0 0 8N1
} > "$scratch/world/CHAIN.TXT"

# Past the opening screen; new character (bbs name, no instructions,
# fighter, no race help, human, pause, good, keep); news, rankings and the
# character sheet, each with its pause; quit. Spaces feed extra pauses and
# are ignored by the menus.
keys=' BNFNH GYN  L  V  Q'

# One run in a fresh copy of the world, keys arriving through a FIFO after
# $1 seconds of silence. Prints "wall_s cpu_s max_kb": wall and CPU time
# from bash's own timer (millisecond resolution, door_game alone), peak
# memory from GNU time.
run_once() {
  local dir="$scratch/run"
  rm -rf "$dir"
  cp -r "$scratch/world" "$dir"
  mkfifo "$dir/keys.fifo"
  ( sleep "$1"; printf '%s' "$keys"; sleep 2 ) > "$dir/keys.fifo" &
  local writer=$!
  local TIMEFORMAT='%3R %3U %3S'
  local times
  times=$( { time (cd "$dir" && "$timer" -f '%M' -o "$scratch/rss.out" "$door_game" CHAIN.TXT \
             < keys.fifo > /dev/null) ; } 2>&1 )
  kill "$writer" 2>/dev/null || true
  wait "$writer" 2>/dev/null || true
  read -r wall user sys <<< "$times"
  awk -v w="$wall" -v u="$user" -v s="$sys" -v k="$(tail -n 1 "$scratch/rss.out")" \
    'BEGIN { printf "%s %.3f %s\n", w, u + s, k }'
}

sum_wall=0 sum_cpu=0 peak=0
for ((i = 0; i < runs; i++)); do
  read -r wall cpu kb < <(run_once 0)
  sum_wall=$(awk -v a="$sum_wall" -v b="$wall" 'BEGIN { print a + b }')
  sum_cpu=$(awk -v a="$sum_cpu" -v b="$cpu" 'BEGIN { print a + b }')
  ((kb > peak)) && peak=$kb
done
visit_wall_ms=$(awk -v t="$sum_wall" -v n="$runs" 'BEGIN { printf "%.1f", t * 1000 / n }')
visit_cpu_ms=$(awk -v t="$sum_cpu" -v n="$runs" 'BEGIN { printf "%.1f", t * 1000 / n }')
peak_mb=$(awk -v k="$peak" 'BEGIN { printf "%.2f", k / 1024 }')

read -r idle_wall idle_cpu _ < <(run_once 10)
idle_cpu_ms=$(awk -v c="$idle_cpu" 'BEGIN { printf "%.1f", c * 1000 }')
wait_cpu_ms=$(awk -v a="$idle_cpu_ms" -v b="$visit_cpu_ms" 'BEGIN { d = a - b; if (d < 0) d = 0; printf "%.1f", d }')
wait_pct=$(awk -v c="$wait_cpu_ms" 'BEGIN { printf "%.3f", c / 10000 * 100 }')

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? "ok" : "OVER" }'; }

echo
echo "door_game, Release build, minimal world ($runs scripted visits, then one with a 10 s wait)"
printf '  %-34s %10s   %-22s %s\n' "measure" "value" "target" ""
printf '  %-34s %7s ms   %-22s\n' "scripted visit, wall time (mean)" "$visit_wall_ms" "-"
printf '  %-34s %7s ms   %-22s %s\n' "scripted visit, CPU time (mean)" "$visit_cpu_ms" "under 50 ms" \
  "$(verdict "$visit_cpu_ms" 50)"
printf '  %-34s %7s MB   %-22s %s\n' "peak memory (max RSS)" "$peak_mb" "under 4 MB" "$(verdict "$peak_mb" 4)"
printf '  %-34s %7s ms   %-22s\n' "visit with a 10 s wait, CPU time" "$idle_cpu_ms" "-"
printf '  %-34s %7s s    %-22s\n' "visit with a 10 s wait, wall time" "$idle_wall" "-"
printf '  %-34s %7s ms   %-22s %s\n' "CPU during the 10 s wait" "$wait_cpu_ms" "under 10 ms (0.1%)" \
  "$(verdict "$wait_cpu_ms" 10)"
printf '  %-34s %7s %%\n' "  as a share of the wait" "$wait_pct"
echo "  (CPU during the wait = the waiting visit's CPU less the mean scripted visit's)"
