#!/usr/bin/env bash
# Builds a Release door_game and shared_bench in build-bench/ and prints
# shared play's two figures: key-to-prompt latency with 16 nodes against
# one, and a lone node's CPU in shared play against one-at-a-time play.
# Not run by CI.
#   bench/shared_bench.sh [KEYS] [RUNS]   (default 400 keys, 7 runs)
set -euo pipefail
cd "$(dirname "$0")/.."

keys=${1:-400}
runs=${2:-7}
build=build-bench

scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
if ! cmake --build "$build" -j"${KESTRELBY_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target door_game shared_bench \
    > "$build/shared-bench-build.log" 2>&1; then
  cat "$build/shared-bench-build.log" >&2
  exit 1
fi
"$build"/bench/shared_bench --door "$build/game/door_game" --keys "$keys" --runs "$runs"
