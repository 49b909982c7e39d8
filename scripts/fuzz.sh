#!/usr/bin/env bash
# Runs every built fuzz target for a bounded time (FUZZ_SECONDS each, 60 by default).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-${FUZZ_SECONDS:-60}}
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus="$build/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  # The loaders start from the game's own pictures and sounds.
  [ "$(basename "$target")" = fuzz_media_loaders ] && cp -n assets/*.png assets/*.wav assets/*.ogg "$corpus"/
  echo "== $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" || status=1
done
exit $status
