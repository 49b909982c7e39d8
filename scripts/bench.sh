#!/usr/bin/env bash
# Runs every benchmark program of the build, the list server's benchmark, then the solo bench:
# solo play against the floor program, side by side under Xvfb.
#   bench.sh BUILD [solo_bench.py options such as --rounds 5 --modes game:shm,floor:shm]
# The solo bench runs in a network namespace of its own where it can (as root), so that the
# list server's port and the game's port are its own.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
shift || true
(
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
  for bench in "$build"/tests/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    # Five repetitions, of which the median is the figure: a shared machine's speed wanders.
    "$bench" --benchmark_min_time=0.2 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  done
)
echo "== bench_list_server"
python3 "$repo/tests/bench/bench_list_server.py"
echo "== solo play against the floor"
url=$(sed -n 's/^ORBANTH_LIST_SERVER_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
solo=(python3 "$repo/tests/bench/solo_bench.py" --game "$build/orbanth" --floor "$build/tests/bench/floor"
      --probe "$build/tests/bench/frame_probe.so" --source "$repo" --list-server-url "$url" "$@")
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  unshare -n bash -c 'ip link set lo up && exec "$@"' solo "${solo[@]}"
else
  "${solo[@]}"
fi
