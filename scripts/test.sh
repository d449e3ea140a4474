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
#   fuzz     every fuzz target for CITYHAUL_FUZZ_SECONDS each, where clang is there: 30 s here
#            (a check that no parser has regressed; scripts/fuzz.sh alone runs 60 s, and longer
#            runs go by hand: scripts/fuzz.sh 600).
# Each stage's time is printed at its end. On 2 cores (taskset -c 10,11, a clean clone, 2027-01)
# the stages took: default build 430-560 s, suite 150 s; asan build 180 s, suite 500 s; tsan
# build 135 s, suite 50 s; fuzz build 220 s, runs 5 x 30 s: 30-33 minutes in all (35 measured
# end to end with 60-s fuzz runs), which leaves room for the web stage within CI's 40-minute aim.
# (Before: the whole suite under gcc's ASan built in 390 s and ran in 340 s; under
# ThreadSanitizer it built in 310 s and ran in 930 s: some 55 minutes in all.)
#   web      the WebAssembly build, the play-test suites under node and the page's smoke test in
#            headless Chromium (scripts/web.sh ci): about 10 minutes on 2 cores the first time on a
#            machine (the libraries are built into a cache outside the clone), 2 minutes after.
# CITYHAUL_QUICK=1 skips the sanitizer builds, the fuzz run and the web job (CITYHAUL_WEB=1 keeps
# the web job, CITYHAUL_WEB=0 skips it always); CITYHAUL_JOBS sets the parallel jobs (default:
# the cores this process may use).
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
    stage "fuzz" scripts/fuzz.sh "${CITYHAUL_FUZZ_SECONDS:-30}"
  else
    echo "clang with libFuzzer is not available: the fuzz run is skipped"
  fi
  rm -rf "$probe"
fi

# --- The web job (docs/web.md), a stage of its own: the WebAssembly build, the play-test suites
# under node and the page's smoke test in headless Chromium. It installs what it needs
# (scripts/deps.sh web) and builds Bullet, SQLite and SDL2 from Debian's sources once per
# machine, into a cache outside the clone (~/.cache/cityhaul/web). It prints the time of each of
# its parts and "web job: N s" at its end.
web_default=1
[ "${CITYHAUL_QUICK:-0}" = 1 ] && web_default=0
if [ "${CITYHAUL_WEB:-$web_default}" != 0 ]; then
  stage "web" scripts/web.sh ci
fi
# --- end of the web job
