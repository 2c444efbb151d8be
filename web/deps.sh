#!/usr/bin/env bash
# Builds the two libraries the browser build links, SDL2 (sound) and FreeType
# (text), from Debian's own source packages with emscripten, into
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
(cd "$deps/src" && rm -rf ./*/ && apt-get "${apt_options[@]}" source -qq libsdl2 freetype)

sdl_source=$(echo "$deps"/src/libsdl2-*/)
freetype_source=$(echo "$deps"/src/freetype-*/)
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

# Only what the page's one font needs: it is a TrueType file of bitmap
# strikes alone (web/CMakeLists.txt cuts it so), drawn as it is stored. So
# FreeType's own configuration keeps the TrueType driver and the tables'
# reader, and leaves out every other format (CFF, Type 1, CID, PFR, BDF, PCF,
# Windows FNT), the renderers, hinting and the auto-hinter, the bytecode
# interpreter, font variations, colour layers, glyph names and compressed
# files; nothing else is linked in, as nothing refers to it.
cat > "$freetype_source/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
MODULES
for option in FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES FT_CONFIG_OPTION_SUBPIXEL_RENDERING \
    FT_CONFIG_OPTION_USE_LZW FT_CONFIG_OPTION_USE_ZLIB FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST FT_CONFIG_OPTION_MAC_FONTS \
    FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG \
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_SFNT_NAMES \
    TT_CONFIG_OPTION_BYTECODE_INTERPRETER TT_CONFIG_OPTION_SUBPIXEL_HINTING \
    TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
  sed -i "s|^#define $option\\b.*|/* & (off for the page) */|" \
    "$freetype_source/include/freetype/config/ftoption.h"
  if grep -q "^#define $option\\b" "$freetype_source/include/freetype/config/ftoption.h"; then
    echo "FreeType's ftoption.h still defines $option" >&2
    exit 1
  fi
done
emcmake cmake -S "$freetype_source" -B "$deps/freetype-build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
cmake --build "$deps/freetype-build" -j "$jobs"
cmake --install "$deps/freetype-build" >/dev/null

echo "$recipe" > "$stamp"
