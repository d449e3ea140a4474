#!/usr/bin/env bash
# Configures and builds one preset (default: "default"). Usage: scripts/build.sh [PRESET]
# One compile job per core this process may use (`nproc` follows taskset);
# CITYHAUL_JOBS overrides.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${CITYHAUL_JOBS:-$(nproc)}"
