#!/usr/bin/env bash
# Builds a Release door_game, the floor writer and the starter world in
# build-bench/, and prints door_bench's table: door_game against the floor
# on /dev/null, a pipe, a pseudo-terminal and a pseudo-terminal serial line
# (as ratios), opens and system calls per move (with strace), the visit in a
# big directory of names in another case, peak memory and idle wake-ups.
# Not run by CI.
# Then the wire: a caller who types each key once the door waits, on a
# pipe, a pseudo-terminal and a telnet socket, against the floor of one
# write per segment and the durable save; with OLDER_DOOR_GAME (a door_game
# built from an earlier commit) the first byte and the prompt after a key
# are compared with it.
#   bench/visit_bench.sh [RUNS] [IDLE_SECONDS] [OLDER_DOOR_GAME]   (default 25 runs, 5 s)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-25}
idle=${2:-5}
before=()
if [[ -n "${3:-}" ]]; then before=(--before "$(realpath "$3")"); fi
build=build-bench

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target door_game world_build door_bench floor_writer \
    > "$build/bench-build.log" 2>&1; then
  cat "$build/bench-build.log" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build"/tools/world_build world "$scratch/game" >/dev/null
# A game directory that has seen a visit: the log file the drop file names
# is there already.
: > "$scratch/game/door.log"
"$build"/bench/door_bench --door "$build/game/door_game" --floor "$build/bench/floor_writer" \
  --game "$scratch/game" --runs "$runs" --idle-seconds "$idle" "${before[@]}"
