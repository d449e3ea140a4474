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
