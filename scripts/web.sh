#!/usr/bin/env bash
# The WebAssembly build (docs/web.md). Usage:
#   scripts/web.sh          install what is missing (scripts/deps.sh web), build the dependencies
#                           from Debian sources into the cache (below), then configure and build
#                           the `web` preset
#   scripts/web.sh deps     only the dependencies
#   scripts/web.sh check    under node: the number-format check and every play-test suite
#   scripts/web.sh smoke    the page in headless Chromium, played by touch (tests/web/page_smoke.mjs)
#   scripts/web.sh serve [PORT]   serve the page on http://127.0.0.1:PORT/ (default 8080)
#   scripts/web.sh ci       build, check and smoke: the web job (.ci/web; scripts/test.sh runs it)
#   scripts/web.sh sizes    the page's files, raw and gzipped
# The results: build/web/page/ (index.html, .js, .wasm, .data: the game's page, one folder for
# any static host) and build/web/app/cityhaul.js (+ .wasm), the headless program under node.
# The dependencies are built once per machine into ${XDG_CACHE_HOME:-~/.cache}/cityhaul/web/KEY
# (CITYHAUL_WEB_CACHE moves it), KEY naming the emscripten and source versions and the recipes,
# so that clean clones (CI) reuse them; a missing or half-built entry is built afresh. The game's
# objects are cached there too (ccache).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# Emscripten's JS optimiser finds its node modules (acorn, ...) only through NODE_PATH on Debian.
export NODE_PATH=/usr/share/nodejs
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache_root=${CITYHAUL_WEB_CACHE:-${XDG_CACHE_HOME:-$home/.cache}/cityhaul/web}

# The version of an installed Debian package's source, e.g. "3.24+dfsg-2" for libbullet-dev.
source_version() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null; }

# The cache entry for this emscripten, these sources (the desktop packages' versions, so the page
# links the same Bullet, SQLite and SDL2 as the desktop build) and the recipes below that build
# them (a changed recipe builds a new entry).
cache_key() {
  local key="emscripten-$(source_version emscripten)"
  local pkg
  for pkg in bullet:libbullet-dev sqlite3:libsqlite3-dev libsdl2:libsdl2-dev; do
    key+="_${pkg%%:*}-$(source_version "${pkg#*:}")"
  done
  key+="_recipe-$(declare -f fetch_source build_sqlite build_bullet build_sdl2 | sha1sum | cut -c1-8)"
  echo "${key//[^A-Za-z0-9._+-]/_}"
}

install_tools() {
  scripts/deps.sh web
}

# Downloads one Debian source package into $cache/src/<name>/ through a private apt configuration
# that adds a deb-src entry for the release the machine runs; the system's apt lists are untouched.
# The version is the one the desktop build links (its -dev package), or the archive's newest when
# that one is gone from the archive.
fetch_source() {
  local pkg=$1 dev=$2
  local dir=$cache/src/$pkg
  [[ -f $dir/.fetched ]] && return
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$dir"
  if [[ ! -f $apt/sources.list.d/src.sources ]]; then
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    cat >"$apt/sources.list.d/src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists")
  apt-get "${opts[@]}" update -q >/dev/null
  local version
  version=$(source_version "$dev")
  (cd "$dir" && { apt-get "${opts[@]}" source -q "$pkg=$version" ||
    apt-get "${opts[@]}" source -q "$pkg"; })
  touch "$dir/.fetched"
}

# The unpacked source tree of a fetched package (the one folder apt-get source made).
source_tree() { find "$cache/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

build_bullet() {
  [[ -f $prefix/lib/libBulletSoftBody.a ]] && return
  fetch_source bullet libbullet-dev
  local src b=$cache/build/bullet
  src=$(source_tree bullet)
  # Single precision, as Debian's desktop package; only the libraries the engine links.
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >/dev/null
  cmake --build "$b" -j "$jobs" --target LinearMath BulletCollision BulletDynamics BulletSoftBody
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  cp "$b"/src/LinearMath/libLinearMath.a "$b"/src/BulletCollision/libBulletCollision.a \
    "$b"/src/BulletDynamics/libBulletDynamics.a "$b"/src/BulletSoftBody/libBulletSoftBody.a "$prefix/lib/"
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_sqlite() {
  [[ -f $prefix/lib/libsqlite3.a ]] && return
  fetch_source sqlite3 libsqlite3-dev
  local src b=$cache/build/sqlite3
  src=$(source_tree sqlite3)
  # The amalgamation is generated by native tools (tclsh, lemon), then compiled once with emcc.
  mkdir -p "$b" "$prefix/lib" "$prefix/include"
  if [[ ! -f $b/sqlite3.c ]]; then
    (cd "$b" && "$src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  fi
  # No threads in the page; no shared-memory WAL (the store runs in one process).
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_FOREIGN_KEYS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}

build_sdl2() {
  [[ -f $prefix/lib/libSDL2.a ]] && return
  fetch_source libsdl2 libsdl2-dev
  local src b=$cache/build/sdl2
  src=$(source_tree libsdl2)
  # SDL's own emscripten backend: a canvas, WebGL, pointer, touch and keyboard events. No threads
  # in the page (they would need cross-origin isolation).
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$b" -j "$jobs"
  cmake --install "$b" >/dev/null
}

# Header-only libraries come from the desktop packages; copied so that the web build's include
# path holds them and nothing else of /usr/include.
copy_headers() {
  mkdir -p "$prefix/include"
  [[ -d /usr/include/nlohmann && -d /usr/include/CLI && -d /usr/include/glm && -d /usr/include/stb &&
    -f /usr/include/tiny_gltf.h ]] || {
    apt-get install -y -q nlohmann-json3-dev libcli11-dev libglm-dev libstb-dev libtinygltf-dev
  }
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/glm /usr/include/stb \
    /usr/include/tiny_gltf.h "$prefix/include/"
  # Their desktop CMake files point at /usr/include; these point at the copies.
  local pkg target
  for pkg in nlohmann_json:nlohmann_json CLI11:CLI11; do
    target=${pkg#*:}
    pkg=${pkg%%:*}
    mkdir -p "$prefix/lib/cmake/$pkg"
    cat >"$prefix/lib/cmake/$pkg/${pkg}Config.cmake" <<CFG
if(NOT TARGET $pkg::$target)
  add_library($pkg::$target INTERFACE IMPORTED)
  set_target_properties($pkg::$target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
CFG
  done
}

# Builds the entry in a folder of its own, moved into place only once complete: an interrupted
# run leaves nothing a later one would take for built. Sources and build trees are dropped after.
deps() {
  install_tools
  prefix=$cache_root/$(cache_key)
  if [[ ! -f $prefix/.complete ]]; then
    cache=$cache_root/building-$$
    rm -rf "$cache"
    mkdir -p "$cache"
    trap 'rm -rf "$cache"' EXIT
    local final=$prefix
    prefix=$cache/prefix
    build_sqlite
    build_bullet
    build_sdl2
    touch "$prefix/.complete"
    rm -rf "$final"
    mv -T "$prefix" "$final"
    rm -rf "$cache"
    trap - EXIT
    prefix=$final
  fi
  copy_headers
  export CITYHAUL_WEB_PREFIX=$prefix
}

# The game's objects go through ccache (emscripten's compiler wrapper), kept beside the libraries:
# a fresh clone, wherever it lies (paths are taken relative to it), compiles only what changed.
# CITYHAUL_WEB_CCACHE=0 compiles everything.
compiler_cache() {
  [[ ${CITYHAUL_WEB_CCACHE:-1} != 0 ]] && command -v ccache >/dev/null || return 0
  export EM_COMPILER_WRAPPER=ccache CCACHE_DIR=$cache_root/ccache CCACHE_BASEDIR=$PWD
  export CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-2G}
}

build() {
  deps
  compiler_cache
  # A build folder configured on another cache entry starts afresh: its cached find results name
  # that entry's libraries.
  local fresh=()
  if [[ -f build/web/CMakeCache.txt ]] &&
    ! grep -qxF "CMAKE_FIND_ROOT_PATH:UNINITIALIZED=$CITYHAUL_WEB_PREFIX" build/web/CMakeCache.txt; then
    fresh=(--fresh)
  fi
  cmake --preset web "${fresh[@]}" >/dev/null
  cmake --build --preset web -j "$jobs"
}

# The headless checks under node: the number-format stand-ins, then every play-test suite.
check() {
  local node=(node --no-experimental-fetch) failed=0 suite
  "${node[@]}" build/web/web_number_format_check.js || failed=1
  for suite in tests/playtest/*/; do
    "${node[@]}" build/web/app/cityhaul.js test "$suite" | tail -n 1 | sed "s|^|${suite}: |"
    [[ ${PIPESTATUS[0]} == 0 ]] || failed=1
  done
  return $failed
}

# The page in headless Chromium: first frame, touch play to a level, consent kept over a restart.
smoke() {
  [[ -f build/web/page/index.html ]] || { echo "no page: run scripts/web.sh first" >&2; return 1; }
  node tests/web/page_smoke.mjs --page build/web/page "$@"
}

serve() {
  [[ -f build/web/page/index.html ]] || { echo "no page: run scripts/web.sh first" >&2; return 1; }
  exec python3 web/serve.py --port "${1:-8080}" --dir build/web/page
}

# The page's files as a browser downloads them: raw, and gzipped as a static host would serve them.
sizes() {
  local f raw gz total=0 total_gz=0
  for f in build/web/page/index.{html,js,wasm,data}; do
    raw=$(stat -c %s "$f")
    gz=$(gzip -9 -c "$f" | wc -c)
    total=$((total + raw))
    total_gz=$((total_gz + gz))
    printf '%-12s %9d bytes  %9d gzipped\n' "${f##*/}" "$raw" "$gz"
  done
  printf '%-12s %9d bytes  %9d gzipped\n' together "$total" "$total_gz"
}

case ${1:-build} in
  deps) deps ;;
  build) build ;;
  check) check ;;
  smoke) shift; smoke "$@" ;;
  serve) shift; serve "$@" ;;
  sizes) sizes ;;
  ci)
    start=$SECONDS
    build
    echo "web build: $((SECONDS - start)) s"
    part=$SECONDS
    check
    echo "web node suites: $((SECONDS - part)) s"
    part=$SECONDS
    smoke
    echo "web smoke test: $((SECONDS - part)) s"
    echo "web job: $((SECONDS - start)) s"
    ;;
  *) echo "usage: scripts/web.sh [build|deps|check|smoke|serve [PORT]|ci|sizes]" >&2; exit 2 ;;
esac
