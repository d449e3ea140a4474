#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, when any is missing.
# Non-interactive; apt-get as root, through sudo otherwise.
#   scripts/deps.sh        the desktop build's packages
#   scripts/deps.sh web    those and the web build's: emscripten, the tools that build the
#                          dependencies from Debian sources and pack the page's data (optipng,
#                          fontTools), Chromium for the page's smoke test
#                          (scripts/web.sh calls this; the desktop build needs none of them)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libsdl2-dev libgl-dev libglm-dev libstb-dev libtinygltf-dev fonts-dejavu-core libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  xvfb xauth
  python3
)
if [ "${1:-}" = web ]; then
  packages+=(emscripten dpkg-dev tcl chromium optipng python3-fonttools ccache)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages (${missing[*]}) and neither root nor sudo is available." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
