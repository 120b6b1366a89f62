#!/usr/bin/env bash
# Builds everything and runs every test (KESTRELBY_JOBS sets the parallel jobs).
#   ./test.sh             in build/
#   ./test.sh --sanitize  in build-asan/, with AddressSanitizer and
#                         UndefinedBehaviorSanitizer
#   ./test.sh --fuzz      the fuzz targets, a few seconds each over their
#                         corpus (scripts/fuzz.sh, in build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")"

build=build
options=()
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-asan
    options=(-DKESTRELBY_SANITIZE=ON)
    ;;
  --fuzz)
    scripts/install-deps.sh
    exec scripts/fuzz.sh 5
    ;;
  *)
    echo "usage: ./test.sh [--sanitize | --fuzz]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh
jobs=${KESTRELBY_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$build" "${options[@]}"
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs"
