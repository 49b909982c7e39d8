#!/usr/bin/env bash
# Runs the game of the build folder. When no list server answers at the game's list server URL,
# starts the local one on that URL's port first, and stops it again when the game ends.
set -euo pipefail
build=${1:-build}
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
url=$(sed -n 's/^ORBANTH_LIST_SERVER_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
url=${url:-http://127.0.0.1:8642/riru}

if ! bash "$scripts/list-server.sh" probe "$url"; then
  host_port=${url#*://}
  host_port=${host_port%%/*}
  port=${host_port##*:}
  [ "$port" = "$host_port" ] && port=80
  echo "Starting the local list server on port $port"
  bash "$scripts/list-server.sh" start "$port" >/dev/null
  trap 'bash "$scripts/list-server.sh" stop "$port"' EXIT
fi

status=0
"$build/orbanth" || status=$?
exit "$status"
