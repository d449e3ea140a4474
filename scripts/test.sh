#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and component tests, the
# play-test scripts, the same suite under AddressSanitizer + UndefinedBehaviorSanitizer, the whole
# suite again under ThreadSanitizer, and every fuzz target for CITYHAUL_FUZZ_SECONDS each
# (default 60) when clang is there. Each stage's time is printed at its end.
# Set CITYHAUL_QUICK=1 to skip the sanitizer builds and the fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

scripts/build.sh default
ctest --preset default -j "$jobs"

if [ "${CITYHAUL_QUICK:-0}" != 1 ]; then
  scripts/build.sh asan
  ctest --preset asan -j "$jobs"

  # The whole suite: any test may meet the ads SDK's thread.
  scripts/build.sh tsan
  start=$SECONDS
  ctest --preset tsan -j "$jobs"
  echo "tsan suite: $((SECONDS - start)) s"

  # The fuzz targets, each for a bounded time, where clang can build libFuzzer targets.
  probe=$(mktemp -d)
  if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" >/dev/null 2>&1; then
    scripts/fuzz.sh "${CITYHAUL_FUZZ_SECONDS:-60}"
  else
    echo "clang with libFuzzer is not available: the fuzz run is skipped"
  fi
  rm -rf "$probe"
fi

# --- The web job (docs/web.md), a stage of its own: the WebAssembly build, the play-test suites
# under node and the page's smoke test in headless Chromium. It installs what it needs
# (scripts/deps.sh web) and builds Bullet, SQLite and SDL2 from Debian's sources once per
# machine, into a cache outside the clone (~/.cache/cityhaul/web). It prints the time of each of
# its parts and "web job: N s" at its end. CITYHAUL_WEB=0 skips it.
if [ "${CITYHAUL_WEB:-1}" != 0 ]; then
  scripts/web.sh ci
fi
# --- end of the web job
