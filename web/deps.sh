#!/usr/bin/env bash
# Builds the library the browser build links, SDL2 (sound), from Debian's own
# source package with emscripten, into
#   <build folder>/deps/prefix/{include,lib}
# once: a finished prefix is reused while this script stays as it is (the
# prefix's stamp holds a hash of it). apt fetches the sources through a
# deb-src entry of our own kept in the build folder, so the machine's apt
# configuration is neither needed nor touched.
#   web/deps.sh BUILD_FOLDER
set -euo pipefail

build=$(realpath -m "${1:?usage: web/deps.sh BUILD_FOLDER}")
deps=$build/deps
prefix=$deps/prefix
stamp=$prefix/.complete
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && exit 0
rm -rf "$prefix"

mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src"
echo "deb-src http://deb.debian.org/debian bookworm main" > "$deps/apt/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$deps/apt/sources.list"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$deps/apt/lists"
  -o "Dir::Cache=$deps/apt/cache"
  -o Debug::NoLocking=1
  -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" update -qq
(cd "$deps/src" && rm -rf ./*/ && apt-get "${apt_options[@]}" source -qq libsdl2)

sdl_source=$(echo "$deps"/src/libsdl2-*/)
jobs=$(nproc)

# Sound and the timer only: the page draws and reads input itself.
emcmake cmake -S "$sdl_source" -B "$deps/sdl2-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_THREADS=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF >/dev/null
cmake --build "$deps/sdl2-build" -j "$jobs"
cmake --install "$deps/sdl2-build" >/dev/null

echo "$recipe" > "$stamp"
