#!/usr/bin/env bash
# Installs what building and playing need (scripts/install-build-deps.sh)
# and, with it, what the tests, the fuzz targets and the benchmark need;
# only the packages that are missing.
set -euo pipefail

packages=(
  libgtest-dev googletest libgmock-dev      # the tests
  socat inetutils-telnetd inetutils-telnet  # serial and telnet tests
  dpkg-dev lintian                          # the Debian package's test (cpack's dependency list, lintian)
  strace                                    # bench/visit_bench.sh: system calls per move
  clang libclang-rt-dev                     # the fuzz targets (libFuzzer), scripts/fuzz.sh
)
exec "$(dirname "$0")/install-build-deps.sh" "${packages[@]}"
