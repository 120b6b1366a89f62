#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers in build-fuzz/
# and runs each one over its corpus in tests/fuzz/corpus/<target>/.
#   scripts/fuzz.sh            5 seconds per target (what CI runs)
#   scripts/fuzz.sh 3600       the long run, an hour per target
# New inputs found go to build-fuzz/corpus/<target>/, never into the
# repository's corpus. A crash, a leak or a broken property fails the run;
# the input that did it is left in build-fuzz/ (crash-*, leak-*).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
targets=(dropfile modem_cfg settings world_text records)

jobs=${KESTRELBY_JOBS:-$(nproc 2>/dev/null || echo 2)}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKESTRELBY_TESTS=OFF -DKESTRELBY_SANITIZE=ON -DKESTRELBY_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work"
  echo "fuzz: $t for ${seconds}s"
  log="build-fuzz/fuzz_$t.log"
  # Absolute paths: the targets work in a scratch directory of their own.
  if "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$PWD/build-fuzz/" "$PWD/$work" "$PWD/tests/fuzz/corpus/$t" \
        >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/fuzz: $t: /" || true
  else
    echo "fuzz: $t FAILED; see $log" >&2
    tail -40 "$log" >&2
    failed=1
  fi
done
exit $failed
