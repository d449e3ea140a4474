#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: in a window where there is a display,
# otherwise a headless run that shows the game working (its console echoed). A window that
# fails (a crash, a data folder in use) is reported with its exit code, not replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh default
bin=build/default/app/cityhaul
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$bin" play "$@" || status=$?
  [ "$status" -eq 0 ] || echo "scripts/play.sh: the windowed player ended with exit code $status" >&2
  exit "$status"
fi
echo "No display: the game plays itself headless instead (privacy terms, menu, bus, passenger"
echo "levels 1 and 2 driven), console echoed."
# A fresh data folder, so that it starts as a first play does (privacy terms, level 1).
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" run --autopilot --echo --levels 2 --data-dir "$data"
