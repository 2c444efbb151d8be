#!/usr/bin/env bash
# Builds the minimal page the benchmark compares the game's page with, into
# build/web/bench/minimal/: SDL2 with its video (from the Debian source
# web/deps.sh fetched) and minimal.c, linked with the game's own flags.
# Needs the game's page built first (scripts/web.sh --build).
#   bench/web/minimal/build.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
deps=$root/build/web/deps
out=$root/build/web/bench
prefix=$out/sdl2-video
export NODE_PATH=/usr/share/nodejs

sdl_source=$(echo "$deps"/src/libsdl2-*/)
[ -d "$sdl_source" ] || { echo "no SDL2 source in $deps/src: run scripts/web.sh --build" >&2; exit 1; }
if [ ! -f "$prefix/lib/libSDL2.a" ]; then
  # As web/deps.sh builds it, with the video and its software renderer on.
  emcmake cmake -S "$sdl_source" -B "$out/sdl2-video-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_VIDEO=ON -DSDL_RENDER=ON -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_THREADS=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF >/dev/null
  cmake --build "$out/sdl2-video-build" -j "$(nproc)"
  cmake --install "$out/sdl2-video-build" >/dev/null
fi

# The link flags the game's page is built with (web/CMakeLists.txt), at the
# same optimisation.
mkdir -p "$out/minimal"
# The page is ours, as the game's is (and as Debian's emcc fails to make one).
emcc -O3 "$here/minimal.c" -o "$out/minimal/minimal.js" \
  -I"$prefix/include/SDL2" "$prefix/lib/libSDL2.a" \
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sGLOBAL_BASE=65536 \
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
cp "$here/minimal.html" "$out/minimal/minimal.html"
ls -l "$out/minimal"
