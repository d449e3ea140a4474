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
echo "No window available (or the windowed player is not ready): running headless."
exec "$bin" run --echo --seconds 60 "$@"
