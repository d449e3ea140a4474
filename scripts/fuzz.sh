#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs the scene loader's for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60). The seed corpus is the fixture scenes; inputs
# that crash are left in build/fuzz/ as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCITYHAUL_BUILD_FUZZ=ON \
  -DCITYHAUL_BUILD_TESTS=OFF -DCITYHAUL_BUILD_BENCH=OFF -DCITYHAUL_BUILD_WINDOWED=OFF >/dev/null
cmake --build "$build" --target fuzz_scene_loader -j "${CITYHAUL_JOBS:-8}"
corpus="$build/corpus/scene_loader"
mkdir -p "$corpus"
for f in tests/fixtures/scenes/*.json tests/fixtures/scenes/prefabs/*.json scenes/*.json; do
  cp "$f" "$corpus/$(echo "$f" | tr / _)"
done
cd "$build"
./tests/fuzz/fuzz_scene_loader -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 corpus/scene_loader
