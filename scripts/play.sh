#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: in a window where there is a display,
# otherwise a headless run that shows the game working (its console echoed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh default
bin=build/default/app/cityhaul
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$bin" play --help >/dev/null 2>&1 && "$bin" play "$@"; then
  exit 0
fi
echo "No window available (or the windowed player is not ready): the game plays itself headless"
echo "instead (privacy terms, menu, bus, passenger levels 1 and 2 driven), console echoed."
# A fresh data folder, so that it starts as a first play does (privacy terms, level 1).
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" run --autopilot --echo --levels 2 --data-dir "$data"
