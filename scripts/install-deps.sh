#!/usr/bin/env bash
# Installs the Debian 12 packages Tumbla needs, asking apt only for what is
# missing (through sudo when not run as root).
#   install-deps.sh play   what building and playing the game needs
#   install-deps.sh web    what building and serving the web page needs
#   install-deps.sh        everything the tests need as well
# The Windows cross build and its smoke test under Wine, and the browser for
# the web page's test, come last and are not required: where they cannot be
# had, their tests skip themselves.
set -euo pipefail

# The web page: emscripten, the Debian source of SDL2 it builds (apt-get
# source unpacks with dpkg-source), the dialog font and fontTools to write its
# strike into the program (tools/font/strike.py; the native tests hold that
# to FreeType too), the MP3 encoder for its sounds, the JavaScript minifier,
# and python3 to serve the page.
web_packages=(
  cmake ninja-build emscripten dpkg-dev python3 python3-fonttools fonts-wine lame node-terser
)
if [ "${1:-}" = web ]; then
  packages=("${web_packages[@]}")
else
  packages=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libfreetype-dev libfontconfig-dev fonts-wine fonts-dejavu-core
    libgtest-dev libgmock-dev
  )
fi
windows_packages=()
browser_packages=()
if [ "${1:-}" != play ] && [ "${1:-}" != web ]; then
  packages+=("${web_packages[@]}")
  # The web page's test drives Debian's chromium with puppeteer-core from npm.
  browser_packages=(chromium)
  command -v npm >/dev/null || packages+=(npm)
  packages+=(
    libbenchmark-dev
    xvfb xdotool openbox
    x11-utils x11-xserver-utils wmctrl
    # The desktop test types with AltGr on a German layout.
    x11-xkb-utils xkb-data
    clang libclang-rt-14-dev
    # Building the Debian package and checking it (tests/package/check.sh).
    build-essential debhelper lintian desktop-file-utils appstream man-db
  )
  # The 32-bit Windows build, its installer (wixl), and the tools
  # that drive them under Wine.
  windows_packages=(
    g++-mingw-w64-i686-posix binutils-mingw-w64-i686
    wixl msitools
    wine wine32
    imagemagick python3
  )
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_windows < <(missing_of ${windows_packages[@]+"${windows_packages[@]}"})
mapfile -t missing_browser < <(missing_of ${browser_packages[@]+"${browser_packages[@]}"})
[ ${#missing[@]} -eq 0 ] && [ ${#missing_windows[@]} -eq 0 ] && [ ${#missing_browser[@]} -eq 0 ] &&
  exit 0

# wine32 is an i386 package.
if [ ${#missing_windows[@]} -ne 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_windows[@]} -ne 0 ]; then
  echo "Installing for the Windows build: ${missing_windows[*]}"
  if ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing_windows[@]}"; then
    echo "warning: the Windows build tools could not be installed; its smoke test will be skipped" >&2
  fi
fi
if [ ${#missing_browser[@]} -ne 0 ]; then
  echo "Installing for the web page's test: ${missing_browser[*]}"
  if ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing_browser[@]}"; then
    echo "warning: chromium could not be installed; the web page's test will be skipped" >&2
  fi
fi
