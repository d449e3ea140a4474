#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time: the scene loader, the
# play-test script language, the simulated ad network's settings, the materials file and
# `--level`. Usage: scripts/fuzz.sh [SECONDS]   (each target's time, default 60). The machine's
# cores set the parallel jobs (CITYHAUL_JOBS overrides). Seed corpora come from the repository's
# own files; inputs that crash are left in build/fuzz/ as crash-* files.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${CITYHAUL_JOBS:-$(nproc)}
build=build/fuzz
# Line tables are all that a crash's stack needs (and build in less time than full debug info).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCITYHAUL_BUILD_FUZZ=ON \
  -DCITYHAUL_BUILD_TESTS=OFF -DCITYHAUL_BUILD_BENCH=OFF -DCITYHAUL_BUILD_WINDOWED=OFF >/dev/null
targets=(fuzz_scene_loader fuzz_playtest_script fuzz_ads_network fuzz_materials_file fuzz_level_option)
cmake --build "$build" --target "${targets[@]}" -j "$jobs"

# Seeds: target name, then the files whose copies start its corpus.
seed() {
  local corpus="$build/corpus/$1"
  shift
  mkdir -p "$corpus"
  for f in "$@"; do
    [ -f "$f" ] && cp "$f" "$corpus/$(echo "$f" | tr / _)"
  done
  return 0
}
shopt -s nullglob globstar
seed fuzz_scene_loader tests/fixtures/scenes/*.json tests/fixtures/scenes/prefabs/*.json scenes/*.json
seed fuzz_playtest_script tests/playtest/**/*.play tests/fixtures/runner/*.play
seed fuzz_ads_network tests/fixtures/ads/*.json docs/ads-network.md
seed fuzz_materials_file scenes/materials.json tests/fixtures/window/materials.json
printf '0:1' >"$build/corpus/seed-level" && seed fuzz_level_option "$build/corpus/seed-level"

# Each target in turn, with one fuzzing process per core (libFuzzer's fork mode stops at the
# first failing input).
for t in "${targets[@]}"; do
  echo "== $t: $seconds s on $jobs cores"
  if ! (cd "$build" && ./tests/fuzz/"$t" -fork="$jobs" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 corpus/"$t" >"fuzz-$t.log" 2>&1); then
    echo "$t found a failing input (see $build/fuzz-$t.log and $build/crash-*)" >&2
    tail -40 "$build/fuzz-$t.log" >&2
    exit 1
  fi
  grep -oE "#[0-9]+: cov: [0-9]+ ft: [0-9]+ corp: [0-9]+ exec/s:? [0-9]+" "$build/fuzz-$t.log" |
    tail -1 || true
done
