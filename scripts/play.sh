#!/usr/bin/env bash
# Runs the game of the build folder. When no list server answers at the game's list server URL
# and that URL is on this machine, starts the local one on its port first, and stops it again
# when the game ends.
set -euo pipefail
build=${1:-build}
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
url=$(sed -n 's/^ORBANTH_LIST_SERVER_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
url=${url:-http://127.0.0.1:8642/riru}
host_port=${url#*://}
host_port=${host_port%%/*}
host=${host_port%:*}
port=${host_port##*:}
[ "$port" = "$host_port" ] && port=80

if bash "$scripts/list-server.sh" probe "$url"; then
  :
elif [ "$host" = 127.0.0.1 ] || [ "$host" = localhost ]; then
  # Listings left from an earlier session name hosts that no longer refresh them.
  db="${TMPDIR:-/tmp}/orbanth-play-$port.sqlite"
  rm -f "$db" "$db-wal" "$db-shm"
  echo "Starting the local list server on port $port"
  bash "$scripts/list-server.sh" start "$port" "$db" >/dev/null
  trap 'bash "$scripts/list-server.sh" stop "$port"' EXIT
else
  echo "No list server answers at $url" >&2
fi

status=0
"$build/orbanth" || status=$?
exit "$status"
