#!/bin/sh
# Answers one call on a serial line that socat bridges from a TCP port:
#
#   telnet-line.sh PORT LINE GAME_DIR DOOR_GAME DROP_FILE
#
# socat waits on 127.0.0.1:PORT (LISTEN_ADDRESS to change it); when a caller
# connects it makes a pseudo-terminal and the link LINE to it, which
# MODEM.CFG in GAME_DIR names on its first line. door_game then runs in
# GAME_DIR with the drop file (line 15: 1, a remote caller) on this terminal,
# which is the sysop's local screen and keyboard. When door_game lets go of
# the line the bridge sends what is left and hangs up on the caller (a bridge
# still there ten seconds later, as when door_game never opened the line,
# is stopped). The exit code is door_game's.
set -eu

[ $# -eq 5 ] || { sed -n '2,13p' "$0" >&2; exit 2; }

# Paths are taken from where the script was started: door_game runs in
# GAME_DIR, so a relative door or drop-file path would not be found there.
absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}
port=$1
line=$(absolute "$2")
game=$(absolute "$3")
door=$4
# A bare program name is looked for on the PATH, as the shell would.
case "$door" in
  */*) door=$(absolute "$door") ;;
esac
drop=$(absolute "$5")

# A link left by a bridge that did not end cleanly.
if [ -L "$line" ]; then rm -f "$line"; fi

socat "TCP-LISTEN:$port,bind=${LISTEN_ADDRESS:-127.0.0.1},reuseaddr" \
  "PTY,link=$line,raw,echo=0,wait-slave" </dev/null &
bridge=$!
trap 'kill "$bridge" 2>/dev/null || true' EXIT
trap 'exit 1' HUP INT TERM

# The line appears once the call is there.
while [ ! -e "$line" ]; do
  if ! kill -0 "$bridge" 2>/dev/null; then
    echo "telnet-line.sh: the bridge on port $port ended before a call came" >&2
    exit 1
  fi
  sleep 0.1
done

cd "$game"
status=0
"$door" "$drop" || status=$?

tries=0
while kill -0 "$bridge" 2>/dev/null && [ "$tries" -lt 100 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
exit "$status"
