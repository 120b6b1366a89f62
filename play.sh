#!/usr/bin/env bash
# Builds every program and starts a local game at this terminal, in the
# scratch game directory ./play/ (made from the world when missing; your
# character is kept there between games).
#   ./play.sh            play
#   ./play.sh --fresh    start over from a new copy of the world
#   ./play.sh --sysop    play as the sysop (the game-reset prompt comes first)
#   ./play.sh --editor   run the sysop's world editor on ./play/
#   ./play.sh --new-day  run the nightly maintenance in ./play/ (daily_maint,
#                        then monster_maint) instead of playing
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: ./play.sh [--fresh] [--sysop | --editor | --new-day]" >&2; exit 2; }
fresh=0
sysop=0
run=door_game
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=1 ;;
    --sysop) sysop=1 ;;
    --editor) run=world_editor; sysop=1 ;;
    --new-day) run=maintenance ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) usage ;;
  esac
done

scripts/install-build-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" \
  --target door_game world_editor daily_maint monster_maint world_build world_dump minimal_world

[[ $fresh -eq 1 ]] && rm -rf play
if [[ ! -d play ]]; then
  build/tools/world_build --settings world play
  if [[ -t 0 && $run != maintenance ]]; then
    # The game clears the screen at once; the codes stay in the file.
    read -r -p "The codes above are kept in play/door_game.toml. Press Enter to go on. " _
  fi
fi

cd play
if [[ $run == maintenance ]]; then
  ../build/maint/daily_maint
  exec ../build/maint/monster_maint
fi

# A drop file for the person at the keyboard: alias from $USER, ANSI on,
# a local caller (no serial line).
alias_name=${USER:-$(id -un 2>/dev/null || echo SYSOP)}
{
  printf '%s\r\n' 1 "$alias_name" "$alias_name" "" 30 M 0 "$(date +%m/%d/%y)" 80 25 255 0 \
    "$sysop" 1 0 3600 "" "" door.log 38400 1 "Kestrelby" "$alias_name" 0 0 0 0 0 0 8N1
} > CHAIN.TXT

# The screens and the town map are code page 437 bytes, as a caller's terminal
# expects them; on a UTF-8 terminal the game sends them as UTF-8 itself.
charset=$(locale charmap 2>/dev/null || echo unknown)
if [[ "$charset" == "UTF-8" && -z "${DOOR_CHARSET:-}" ]]; then
  export DOOR_CHARSET=utf-8
fi
if [[ $run == world_editor ]]; then
  exec ../build/editor/world_editor CHAIN.TXT
fi
exec ../build/game/door_game CHAIN.TXT
