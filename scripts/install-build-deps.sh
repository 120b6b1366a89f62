#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building and playing
# need, and only those that are missing; packages named as arguments are
# installed the same way (scripts/install-deps.sh adds the tests' ones).
# The package lists are refreshed only when something has to be installed.
#   scripts/install-build-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  cmake g++ make                          # the build
  libtomlplusplus-dev                     # door_game.toml and the world tools
  libcli11-dev                            # every program's command line
  "$@"
)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: no dpkg/apt-get here; install these by hand: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: not root and no sudo; install by hand: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
