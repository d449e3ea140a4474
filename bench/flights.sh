#!/usr/bin/env bash
# The renderer's flights under a virtual display with Mesa's software rasteriser (llvmpipe), at
# 1280 x 720: each prints "flight NAME: N frames, p50 .., p95 .., p99 .., D draw calls, T
# triangles", then the run's peak resident memory.
#
#   bench/flights.sh [BUILD_DIR] [FLIGHT...]     (default: build/default; downtown route:4:1)
#   DISPLAY=:65 bench/flights.sh                 (a display of your own instead of xvfb-run -a)
#
# Two set-ups: high quality on two rasteriser threads, and low quality on one.
# Frame statistics (CSV, one row a frame) are kept in BUILD_DIR/flights/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
shift || true
flights=("$@")
[ ${#flights[@]} -eq 0 ] && flights=(downtown route:4:1)
program="$build/app/cityhaul"
[ -x "$program" ] || { echo "no $program: build first (scripts/build.sh default)" >&2; exit 1; }
out="$build/flights"
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

if [ -n "${DISPLAY:-}" ]; then
  display=()
else
  display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

run() {  # QUALITY THREADS FLIGHT
  local quality=$1 threads=$2 flight=$3
  local tag="${flight//:/-}-$quality-t$threads"
  echo "== $flight, $quality quality, LP_NUM_THREADS=$threads"
  LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=$threads \
    /usr/bin/time -f "resident memory: %M KB at most" \
    "${display[@]}" "$program" play --flight "$flight" --quality "$quality" --width 1280 \
    --height 720 --data-dir "$data" --frame-stats "$out/$tag.csv" 2>&1 |
    grep -E "^flight |^resident memory|cityhaul play:"
}

for flight in "${flights[@]}"; do
  run high 2 "$flight"
  run low 1 "$flight"
done
