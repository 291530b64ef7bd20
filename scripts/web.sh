#!/usr/bin/env bash
# The browser build (WebAssembly + WebGL 2).
#   bash scripts/web.sh            build the players' page to build/web-release/page/
#                                  and serve it on port 8080
#   bash scripts/web.sh build      build the page only
#   bash scripts/web.sh serve      serve build/web-release/page/ (PORT=8080 by default)
#   bash scripts/web.sh test       the development build (build/web/, with the
#                                  tests): the wasm tests under node, the bot's
#                                  run against the desktop build's, and the
#                                  headless Chromium smoke test; then the
#                                  players' page and its own smoke check,
#                                  both built with warnings as errors
# Everything comes from Debian: emscripten (and for the tests chromium and
# npm) as packages, Bullet and SDL2 as Debian's source packages, fetched and
# built for wasm into a cache outside the repository
# (CRANETRUCK_WEB_CACHE, default ~/.cache/cranetruck-web).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
what="${1:-all}"
jobs="${JOBS:-4}"
port="${PORT:-8080}"
cache="${CRANETRUCK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/cranetruck-web}"
deps="$cache/wasm"
export CRANETRUCK_WEB_DEPS="$deps"
# Debian's emscripten finds its node modules (acorn) there, whichever node runs.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

need_packages() { bash "$here/scripts/deps.sh" "$@"; }

# Debian's source packages of Bullet, SDL2 and zlib, without touching the
# system's apt configuration: a private deb-src list and private package lists.
fetch_sources() {
  local src="$cache/src"
  if [ -d "$src/bullet" ] && [ -d "$src/sdl2" ] && [ -d "$src/zlib" ]; then return 0; fi
  local apt="$cache/apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$src/dl"
  cat > "$apt/sources.list.d/debian-src.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  local opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
  echo "Fetching the Bullet, SDL2 and zlib sources from Debian"
  apt-get "${opts[@]}" update >/dev/null
  (cd "$src/dl" && apt-get "${opts[@]}" source --download-only bullet libsdl2 zlib >/dev/null)
  rm -rf "$src/bullet" "$src/sdl2" "$src/zlib" "$src/x"
  mkdir -p "$src/x"
  tar -xf "$src"/dl/bullet_*.orig.tar.* -C "$src/x"
  mv "$src"/x/bullet3-* "$src/bullet"
  tar -xf "$src"/dl/libsdl2_*.orig.tar.* -C "$src/x"
  mv "$src"/x/SDL2-* "$src/sdl2"
  tar -xf "$src"/dl/zlib_*.orig.tar.* -C "$src/x"
  mv "$src"/x/zlib-* "$src/zlib"
  rmdir "$src/x"
}

# Static wasm builds of the libraries, installed into $deps (once).
build_deps() {
  local b="$cache/build"
  mkdir -p "$deps/include"
  # Floats as the game computes them (see CMakeLists.txt): no fused a * b + c.
  local bullet_flags="-ffp-contract=off"
  if [ ! -f "$deps/lib/libBulletDynamics.a" ] || [ "$(cat "$deps/lib/bullet-flags" 2>/dev/null)" != "$bullet_flags" ]; then
    echo "Building Bullet for wasm"
    rm -rf "$b/bullet"
    emcmake cmake -S "$cache/src/bullet" -B "$b/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$bullet_flags" -DCMAKE_CXX_FLAGS="$bullet_flags" \
      -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON \
      -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
      -DBUILD_BULLET3=OFF >/dev/null
    cmake --build "$b/bullet" -j "$jobs" >/dev/null
    cmake --install "$b/bullet" >/dev/null
    echo "$bullet_flags" > "$deps/lib/bullet-flags"
  fi
  if [ ! -f "$deps/lib/libSDL2.a" ]; then
    echo "Building SDL2 for wasm"
    emcmake cmake -S "$cache/src/sdl2" -B "$b/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >/dev/null
    cmake --build "$b/sdl2" -j "$jobs" >/dev/null
    cmake --install "$b/sdl2" >/dev/null
  fi
  if [ ! -f "$deps/lib/libz.a" ]; then
    # Its own configure script (Debian's source has no Windows files, which
    # its CMake build asks for); the static library only.
    echo "Building zlib for wasm"
    rm -rf "$b/zlib"
    cp -r "$cache/src/zlib" "$b/zlib"
    (cd "$b/zlib" && emconfigure ./configure --static --prefix="$deps" >/dev/null &&
      emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)
  fi
  if [ ! -f "$deps/lib/libgtest.a" ]; then
    echo "Building GoogleTest for wasm"
    emcmake cmake -S /usr/src/googletest -B "$b/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_CXX_FLAGS=-fwasm-exceptions -Dgtest_disable_pthreads=ON \
      -DBUILD_GMOCK=ON >/dev/null
    cmake --build "$b/googletest" -j "$jobs" >/dev/null
    cmake --install "$b/googletest" >/dev/null
  fi
  # Header-only libraries, copied so that no /usr/include enters the build.
  rm -rf "$deps/include/nlohmann" "$deps/include/stb"
  cp -r /usr/include/nlohmann "$deps/include/nlohmann"
  cp -r /usr/include/stb "$deps/include/stb"
}

# build_game PRESET: the game of one web preset, into build/<preset>/, and
# its page put together for serving in build/<preset>/page/ (only the page's
# files, named by content, precompressed; scripts/web-page.py). The tests'
# builds have warnings as errors (CRANETRUCK_WERROR).
build_game() {
  local dir="build/$1"
  local werror=OFF
  if [ "$what" = test ]; then werror="${WERROR:-ON}"; fi
  cmake --preset "$1" -DCRANETRUCK_WERROR="$werror" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
  python3 scripts/web-page.py assemble "$dir" "$dir/page"
}

serve() {
  [ -f build/web-release/page/index.html ] || { echo "build/web-release/page/ has no page yet: run scripts/web.sh build" >&2; exit 1; }
  local ip
  ip="$(hostname -I 2>/dev/null | awk '{ print $1 }')"
  echo "Phones on this network: http://${ip:-this-machine}:$port/ (installing and offline play need https or localhost)"
  exec python3 scripts/web-page.py serve build/web-release/page --port "$port" --bind 0.0.0.0
}

# playwright-core from npm, at the version tests/web/package-lock.json pins
# (one that runs on Debian 12's Node 18), into the cache: a folder per
# lockfile, so a change of version never disturbs a run using the old one.
smoke_tools() {
  need_packages chromium
  command -v npm >/dev/null || need_packages npm
  local lock
  lock="$(sha256sum tests/web/package-lock.json | cut -c1-12)"
  node_dir="$cache/node-$lock"
  if [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    echo "Installing playwright-core from npm (pinned by tests/web/package-lock.json; no browser download: Debian's chromium is used)"
    rm -rf "$node_dir.part"
    mkdir -p "$node_dir.part"
    cp tests/web/package.json tests/web/package-lock.json "$node_dir.part/"
    (cd "$node_dir.part" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
    rm -rf "$node_dir"
    mv "$node_dir.part" "$node_dir"
  fi
}

# The same game on both: the bot's run through the six levels and on, in the
# wasm build under node and in the desktop build, ends with the same bodies
# in the same poses (to the bit) and the same analytics. Needs the desktop
# build in build/fast/ (CI has it from its native test run).
same_as_desktop() {
  local native=build/fast/cranetruck
  if [ ! -x "$native" ]; then
    echo "The wasm and desktop runs are not compared: there is no $native (cmake --preset fast && cmake --build --preset fast --target cranetruck)"
    return 0
  fi
  local d
  d="$(mktemp -d)"
  "$native" --headless --autoplay --frames 14000 --data-dir "$d/desktop" --dump "$d/desktop.dump" | grep '^autoplay' > "$d/desktop.log"
  node --no-experimental-fetch build/web/cranetruck_node.js --headless --autoplay --frames 14000 --data-dir "$d/wasm" \
    --dump "$d/wasm.dump" | grep '^autoplay' > "$d/wasm.log"
  if cmp -s "$d/desktop.dump" "$d/wasm.dump" && cmp -s "$d/desktop/analytics.jsonl" "$d/wasm/analytics.jsonl" &&
     cmp -s "$d/desktop.log" "$d/wasm.log"; then
    echo "The bot's 14000 frames play the same in wasm and on the desktop: $(grep -c won "$d/wasm.log") levels won at the same frames, every pose the same to the bit"
    rm -rf "$d"
  else
    echo "The wasm and desktop runs of the bot differ (kept in $d):" >&2
    diff "$d/desktop.log" "$d/wasm.log" >&2 || true
    diff "$d/desktop.dump" "$d/wasm.dump" | head -6 >&2 || true
    return 1
  fi
}

case "$what" in
  all|build|test)
    need_packages emscripten cmake ninja-build pkg-config libgtest-dev nlohmann-json3-dev libstb-dev python3 xz-utils bzip2 make brotli
    fetch_sources
    build_deps
    if [ "$what" = test ]; then
      build_game web
      ctest --preset web -j "$jobs"
      same_as_desktop
      smoke_tools
      NODE_PATH="$node_dir/node_modules" node tests/web/smoke.cjs build/web/page
    fi
    build_game web-release
    if [ "$what" = all ]; then serve; fi
    if [ "$what" = test ]; then
      NODE_PATH="$node_dir/node_modules" node tests/web/smoke.cjs build/web-release/page --release
    fi
    ;;
  serve) serve ;;
  *) echo "usage: scripts/web.sh [build|serve|test]" >&2; exit 2 ;;
esac
