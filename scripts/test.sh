#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and component tests, the
# play-test scripts, and the same suite under AddressSanitizer + UndefinedBehaviorSanitizer.
# and the threaded ads tests (the SDK's thread against the main thread) under ThreadSanitizer.
# Set CITYHAUL_QUICK=1 to skip the sanitizer builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

scripts/build.sh default
ctest --preset default -j "$jobs"

if [ "${CITYHAUL_QUICK:-0}" != 1 ]; then
  scripts/build.sh asan
  ctest --preset asan -j "$jobs"

  # Only the race tests and the ad manager's tests: they are what meets another thread.
  scripts/build.sh tsan
  ctest --preset tsan -j "$jobs" \
    -R "Race|AdmobFixture|RewardedFixture|BannerFamily|MemoryCheck|NextTierList|random_Ads"
fi
