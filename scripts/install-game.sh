#!/usr/bin/env bash
# Installs a Kestrelby game directory for a BBS from this source tree: the
# programs, the starter world (data files, screens, NPC speech) and
# door_game's settings file, the way the Debian package's kestrelby-install
# does, with the programs copied into the directory.
#   scripts/install-game.sh DIR            install into DIR (made when missing)
#   scripts/install-game.sh --programs DIR only replace the programs in DIR,
#                                          keeping its world and players
# An existing world in DIR is never overwritten: the script stops instead.
set -euo pipefail

usage() { echo "usage: scripts/install-game.sh [--programs] DIR" >&2; exit 2; }
programs_only=0
dir=""
for arg in "$@"; do
  case "$arg" in
    --programs) programs_only=1 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) usage ;;
    *) [[ -z "$dir" ]] || usage; dir="$arg" ;;
  esac
done
[[ -n "$dir" ]] || usage

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build-install"
stage="$build/stage"
"$src/scripts/install-build-deps.sh"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

if [[ $programs_only -eq 0 ]]; then
  # The board runs the programs from the game directory itself.
  if ! KESTRELBY_PROGRAMS=. "$stage/games/kestrelby-install" "$dir"; then
    echo "install-game: use --programs $dir to replace only the programs" >&2
    exit 1
  fi
fi
mkdir -p "$dir"
progs=(door_game world_editor daily_maint monster_maint world_build world_dump)
for p in "${progs[@]}"; do
  install -m 755 "$stage/games/$p" "$dir/$p"
done
echo "Installed into $dir: ${progs[*]}"
