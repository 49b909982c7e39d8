#!/usr/bin/env bash
# The soak: one host and six joiners on loopback firing for a minute, with its figures.
#   soak.sh BUILD [soak.py options such as --joiners 7 --seconds 120]
# BUILD holds a finished build (make soak builds it first). The copies are its game, and the list
# server is served on the port of the URL that the game was built with.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
shift
url=$(sed -n 's/^ORBANTH_LIST_SERVER_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
export SDL_AUDIODRIVER=dummy
exec python3 "$repo/tests/e2e/soak.py" --game "$build/orbanth" --peer "$build/tests/e2e/riru_test_peer" \
  --source "$repo" --list-server-url "$url" "$@"
