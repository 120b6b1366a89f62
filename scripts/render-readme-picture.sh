#!/usr/bin/env bash
# Renders docs/kestrelby.png for the README: the opening screen of the
# starter world and one room of Kestrelby with its town map, as a caller
# with ANSI colour sees them. Run once after changing the world or the
# screens; needs ansilove (Debian package ansilove).
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$src/build}"
command -v ansilove >/dev/null || { echo "render-readme-picture: ansilove is not installed" >&2; exit 1; }
cmake -S "$src" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target door_game world_build >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/world" "$tmp/text"
# A returning caller standing on Smith's Corner, between the weapon shop
# (north) and the armory (south).
cat > "$tmp/text/visitor.toml" <<'EOF'
[user.01]
bbsAlias = "VISITOR"
alias = "VISITOR"
alignment = "GOOD"
characterClass = 1
race = 1
level = 1
strength = 14
intelligence = 10
wisdom = 10
dexterity = 12
constitution = 12
hitPoints = 9
maxHitPoints = 9
armorClass = 10
gold = 120
turnsLeft = 150
location = 70
weightCapacity = 26
weightLeft = 26
EOF
"$build/tools/world_build" "$tmp/text" "$tmp/game"
printf '%s\r\n' 1 VISITOR VISITOR "" 30 M 0 01/01/27 80 25 255 0 0 1 0 3600 "" "" door.log 38400 1 \
  Kestrelby VISITOR 0 0 0 0 0 0 8N1 > "$tmp/game/CHAIN.TXT"
# Opening screen, turns left, enter, the day's news and special, leave, quit.
(cd "$tmp/game" && printf '  E    XQ' | DOOR_SEED=4 DOOR_IDLE_LIMIT=10 timeout 20 "$build/game/door_game" CHAIN.TXT \
  > "$tmp/visit.out" 2>/dev/null) || true

# The room display: from "You are" to the command prompt.
room=$(awk '/You are /{on=1} on{print} on&&/Command \[/{exit}' "$tmp/visit.out" | sed 's/Command \[.*$//')
[[ -n "$room" ]] || { echo "render-readme-picture: no room display in the visit" >&2; exit 1; }
{
  sed 's/\x1b\[2J//' "$src/world/screens/openv20.ans"
  printf '\x1b[0m\r\n'
  printf '%s\r\n' "$room"
} > "$tmp/picture.ans"
mkdir -p "$src/docs"
ansilove -q -o "$src/docs/kestrelby.png" "$tmp/picture.ans"
echo "wrote docs/kestrelby.png"
