#!/usr/bin/env bash
# Builds a Release door_game, world_build and shared_bench in build-bench/
# and prints shared_bench's table: the time from a key to the next prompt
# with many callers playing one starter world at once against the same
# callers alone, and a lone caller's CPU in shared against one-at-a-time
# play. Every program runs on two processors. Not run by CI.
#   bench/shared_bench.sh [RUNS] [NODES] [THINK_MS]   (default 7 runs, 16 nodes, 100 ms)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-7}
nodes=${2:-16}
think=${3:-100}
build=build-bench

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j"${KESTRELBY_JOBS:-$(nproc 2>/dev/null || echo 2)}" \
    --target door_game world_build shared_bench > "$build/shared-bench-build.log" 2>&1; then
  cat "$build/shared-bench-build.log" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build"/tools/world_build world "$scratch/game" >/dev/null
"$build"/bench/shared_bench --door "$build/game/door_game" --game "$scratch/game" \
  --runs "$runs" --nodes "$nodes" --think-ms "$think"
