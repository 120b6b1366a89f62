#!/bin/sh
# Runs door_game for callers who reach the board over telnet.
#
#   telnet-door.sh listen PORT GAME_DIR DOOR_GAME DROP_FILE
#       Waits on 127.0.0.1:PORT for one telnet caller and hands the
#       connection to telnetd, which starts door_game as a stdio door on a
#       pseudo-terminal. Ends when that visit ends.
#   telnet-door.sh serve GAME_DIR DOOR_GAME DROP_FILE
#       telnetd on the connection that is standard input and output (what
#       socat or inetd hands over).
#   telnet-door.sh play GAME_DIR DOOR_GAME DROP_FILE
#       What telnetd starts: door_game in the game directory.
#
# LISTEN_ADDRESS (default 127.0.0.1), TELNETD (default: telnetd on the
# PATH, else /usr/sbin/telnetd) and DOOR_CHARSET (utf-8 for callers whose
# terminals speak UTF-8; telnetd clears the environment, so it is handed
# to door_game on the command line) may be set. Paths must not hold blanks,
# commas or colons: socat and telnetd split their command lines on them.
set -eu

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
mode=${1:-}
[ $# -ge 1 ] && shift

usage() {
  sed -n '2,17p' "$self" >&2
  exit 2
}

absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

case "$mode" in
  listen)
    [ $# -eq 4 ] || usage
    port=$1
    game=$(absolute "$2")
    door=$(absolute "$3")
    drop=$(absolute "$4")
    exec socat "TCP-LISTEN:$port,bind=${LISTEN_ADDRESS:-127.0.0.1},reuseaddr" \
      "EXEC:$self serve $game $door $drop,nofork"
    ;;
  serve)
    [ $# -eq 3 ] || usage
    telnetd=${TELNETD:-$(command -v telnetd || echo /usr/sbin/telnetd)}
    # -h: no host banner before the door's own screen.
    exec "$telnetd" -h -E "$self play $1 $2 $3 ${DOOR_CHARSET:-}"
    ;;
  play)
    [ $# -eq 3 ] || [ $# -eq 4 ] || usage
    if [ -n "${4:-}" ]; then DOOR_CHARSET=$4; export DOOR_CHARSET; fi
    cd "$1"
    exec "$2" "$3"
    ;;
  *)
    usage
    ;;
esac
