#!/usr/bin/env bash
# Builds door_game and starts a local game at this terminal, in the scratch
# game directory ./play/ (made from the world when missing; your character
# is kept there between games).
#   ./play.sh           play
#   ./play.sh --fresh   start over from a new copy of the world
#   ./play.sh --sysop   play as the sysop (the game-reset prompt comes first)
set -euo pipefail
cd "$(dirname "$0")"

fresh=0
sysop=0
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    --sysop) sysop=1 ;;
    *) echo "usage: ./play.sh [--fresh] [--sysop]" >&2; exit 2 ;;
  esac
done

scripts/install-build-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target door_game minimal_world

# Writes the world into the game directory given.
make_world() { cmake --build build --target world_build >/dev/null && build/tools/world_build --settings world "$1"; }

[[ $fresh -eq 1 ]] && rm -rf play
if [[ ! -d play ]]; then
  make_world play
  chmod 600 play/door_game.toml 2>/dev/null || true
fi

# A drop file for the person at the keyboard: alias from $USER, ANSI on,
# a local caller (no serial line).
alias_name=${USER:-$(id -un 2>/dev/null || echo SYSOP)}
{
  printf '%s\r\n' 1 "$alias_name" "$alias_name" "" 30 M 0 "$(date +%m/%d/%y)" 80 25 255 0 \
    "$sysop" 1 0 3600 "" "" door.log 38400 1 "Kestrelby" "$alias_name" 0 0 0 0 0 0 8N1
} > play/CHAIN.TXT

cd play
# The screens and the town map are code page 437 bytes, as a caller's terminal
# expects them; on a UTF-8 terminal the game sends them as UTF-8 itself.
charset=$(locale charmap 2>/dev/null || echo unknown)
if [[ "$charset" == "UTF-8" && -z "${DOOR_CHARSET:-}" ]]; then
  export DOOR_CHARSET=utf-8
fi
exec ../build/game/door_game CHAIN.TXT
