#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, each stage in the build that can find
# its kind of fault (what runs where is chosen in tests/CMakeLists.txt and the presets):
#   default  optimised (gcc -O2, assertions on): the whole suite: unit and component tests, every
#            play-test script, the autopilot through the whole campaign, the scene checks, the
#            windowed player under Xvfb.
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer (clang, -O0): the whole suite again,
#            but the campaign-long runs cut to each mode's first levels (they run many times
#            slower there); the generators without tests are not built.
#   tsan     ThreadSanitizer: only where a race can happen, the tests that start a thread (the
#            ads SDK's or their own, tests/thread_tests.cmake), the whole ads play-test suite and
#            one boot-and-play script of every other suite, one autopilot level. The rest of the
#            suite is single-threaded, so TSan could find nothing there; the app is built, the
#            single-threaded test files and the generators are not.
#   fuzz     every fuzz target for CITYHAUL_FUZZ_SECONDS each (default 60), where clang is there.
# Each stage's time is printed at its end. On 2 cores it all takes about 30 minutes.
# CITYHAUL_QUICK=1 skips the sanitizer builds and the fuzz run; CITYHAUL_JOBS sets the parallel
# jobs (default: the cores this process may use).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=${CITYHAUL_JOBS:-$(nproc)}
export CITYHAUL_JOBS=$jobs

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

stage "default build" scripts/build.sh default
stage "default suite" ctest --preset default -j "$jobs"

if [ "${CITYHAUL_QUICK:-0}" != 1 ]; then
  stage "asan build" scripts/build.sh asan
  stage "asan suite" ctest --preset asan -j "$jobs"

  stage "tsan build" scripts/build.sh tsan
  stage "tsan suite" ctest --preset tsan -j "$jobs"

  # The fuzz targets, each for a bounded time, where clang can build libFuzzer targets.
  probe=$(mktemp -d)
  if echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" >/dev/null 2>&1; then
    stage "fuzz" scripts/fuzz.sh "${CITYHAUL_FUZZ_SECONDS:-60}"
  else
    echo "clang with libFuzzer is not available: the fuzz run is skipped"
  fi
  rm -rf "$probe"
fi
