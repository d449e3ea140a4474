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
echo "No window available (or the windowed player is not ready): playing a scripted first game"
echo "headless instead (consent, menu, bus, level 1 driven to the end point), console echoed."
exec "$bin" test --echo tests/playtest/game/first_play.play
