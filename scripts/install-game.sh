#!/usr/bin/env bash
# Installs a Kestrelby game directory for a BBS: the programs, the starter
# world (data files, screens, NPC speech) and door_game's settings file.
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
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) usage ;;
    *) [[ -z "$dir" ]] || usage; dir="$arg" ;;
  esac
done
[[ -n "$dir" ]] || usage

src="$(cd "$(dirname "$0")/.." && pwd)"
build="$src/build-install"
"$src/scripts/install-deps.sh"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTRELBY_TESTS=OFF >/dev/null
progs=(door_game world_editor daily_maint monster_maint world_build world_dump)
known=$(cmake --build "$build" --target help)
targets=()
for p in "${progs[@]}"; do
  # Build whichever of the programs this tree has.
  if grep -qx "\.\.\. $p" <<<"$known"; then targets+=("$p"); fi
done
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

has_world() { [[ -n "$(find "$1" -maxdepth 1 -iname ROOMS.DAT -print -quit 2>/dev/null)" ]]; }

mkdir -p "$dir"
if [[ $programs_only -eq 0 ]]; then
  if has_world "$dir"; then
    echo "install-game: $dir already holds a world (ROOMS.DAT); use --programs to update only the programs" >&2
    exit 1
  fi
  "$build/tools/world_build" --settings "$src/world" "$dir"
fi
for p in "${targets[@]}"; do
  install -m 755 "$(find "$build" -type f -name "$p" -perm -u+x | head -n 1)" "$dir/$p"
done

editor_line=""
if [[ -x "$dir/world_editor" ]]; then
  editor_line="Sysop editor:    cd $dir && ./world_editor /path/to/CHAIN.TXT"$'\n'
fi
cat <<EOF
Installed into $dir: ${targets[*]}
Door command for the BBS (run in the game directory, CHAIN.TXT drop file):
    cd $dir && ./door_game /path/to/CHAIN.TXT
Daily event:     cd $dir && ./daily_maint
Monster revival: cd $dir && ./monster_maint
${editor_line}The settings file $dir/door_game.toml holds the reset and new-map codes
printed above by world_build: new ones for this installation, shown only this
once. Keep the file mode 600; the built-in codes do not work here.
EOF
