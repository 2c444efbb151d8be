#!/usr/bin/env bash
# Builds the Debian package as a distribution would, from a clean copy of the
# tree (what git tracks or would track, so no build/ leftovers), with the tests
# that need no display run during the build, and checks the result:
#   - lintian finds no error and no warning in the source or binary packages
#     (everything it says is printed);
#   - the binary package holds exactly the expected files, the programs in
#     /usr/games, with the usual control fields;
#   - the desktop entry and the AppStream metadata validate, alone and together;
#   - the manual pages render without a warning;
#   - the help viewer finds the help file from /usr/games;
#   - the menu launcher runs the game in ${XDG_DATA_HOME:-~/.local/share}/tumbla.
# The packages, the build log and lintian's report are kept in build/package/.
# DEB_BUILD_OPTIONS is passed on (nocheck skips the tests in the build).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build/package
version=1.15
arch=$(dpkg --print-architecture)
deb=tumbla_${version}_${arch}.deb

passed=0
failed=0
pass() {
  echo "PASS: $*"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL: $*"
  failed=$((failed + 1))
}
# For steps the later ones build on.
fail_and_stop() {
  fail "$@"
  echo "package: $passed passed, $failed failed"
  exit 1
}

for tool in git dpkg-buildpackage dh lintian desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null 2>&1 ||
    fail_and_stop "$tool is missing (scripts/install-deps.sh installs it)"
done
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 || fail_and_stop "$root is not a git checkout"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
rm -f "$out"/tumbla*_"$version"*

# The clean copy: tracked files as they are in the working tree (deleted ones
# left out) and new files git does not ignore.
src=$tmp/tumbla-$version
mkdir "$src"
copied=0
while IFS= read -r -d '' file; do
  [ -e "$root/$file" ] || continue
  mkdir -p "$src/$(dirname "$file")"
  cp -p "$root/$file" "$src/$file"
  copied=$((copied + 1))
done < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
[ -x "$src/debian/rules" ] || fail_and_stop "the copy has no executable debian/rules"
pass "clean copy of $copied files"

echo "== dpkg-buildpackage -us -uc (log in build/package/build.log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -j"$(nproc)") >"$out/build.log" 2>&1; then
  tail -40 "$out/build.log"
  fail_and_stop "dpkg-buildpackage failed"
fi
cp "$tmp"/tumbla*_"$version"* "$out"/
[ -f "$out/$deb" ] || fail_and_stop "no $deb was made"
if grep -q '^[0-9]*% tests passed' "$out/build.log"; then
  pass "package built, $(grep '^[0-9]*% tests passed' "$out/build.log" | tail -1)"
else
  pass "package built (tests skipped: DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-})"
fi

# Informational and pedantic tags are shown too, and so are the experimental
# ones, but only errors and warnings fail.
echo "== lintian"
lintian --fail-on error,warning --display-info --pedantic \
  "$out/tumbla_${version}_${arch}.changes" >"$out/lintian.txt" 2>&1
lintian_status=$?
grep -v '^running with root privileges' "$out/lintian.txt"
if [ "$lintian_status" -eq 0 ]; then
  pass "lintian: no error or warning ($(grep -c '^[IP]:' "$out/lintian.txt") informational or pedantic tags)"
else
  fail "lintian exited with $lintian_status"
fi

# The files, exactly. Debian's games policy puts the programs in /usr/games;
# the help viewer finds the help file in ../share/tumbla from there.
unpacked=$tmp/unpacked
dpkg-deb -x "$out/$deb" "$unpacked"
expected="./usr/games/tumbla
./usr/games/tumbla-help
./usr/libexec/tumbla/tumbla-menu
./usr/share/applications/org.tumbla.tumbla.desktop
./usr/share/doc/tumbla/changelog.gz
./usr/share/doc/tumbla/copyright
./usr/share/icons/hicolor/256x256/apps/tumbla.png
./usr/share/icons/hicolor/32x32/apps/tumbla.png
./usr/share/man/man6/tumbla-help.6.gz
./usr/share/man/man6/tumbla.6.gz
./usr/share/metainfo/org.tumbla.tumbla.metainfo.xml
./usr/share/tumbla/TUMBLA.HLP"
actual=$(cd "$unpacked" && find . -type f -o -type l | LC_ALL=C sort)
if [ "$actual" = "$expected" ]; then
  pass "the package holds the expected $(echo "$expected" | wc -l) files"
else
  fail "the package's files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$actual")
fi
executables=0
for program in usr/games/tumbla usr/games/tumbla-help usr/libexec/tumbla/tumbla-menu; do
  [ -x "$unpacked/$program" ] && executables=$((executables + 1))
done
[ "$executables" -eq 3 ] && pass "the programs and the launcher are executable" ||
  fail "only $executables of the 3 programs are executable"

field() { dpkg-deb -f "$out/$deb" "$1"; }
if [ "$(field Section)" = games ] && [ "$(field Version)" = "$version" ] &&
  field Depends | grep -q 'libsdl2-2.0-0' && field Depends | grep -q 'fonts-dejavu-core' &&
  field Depends | grep -q 'fonts-wine'; then
  pass "control: section games, version $version, depends on SDL2 and the fonts"
else
  fail "control fields: $(dpkg-deb -f "$out/$deb" Section Version Depends | tr '\n' ' ')"
fi

desktop=$unpacked/usr/share/applications/org.tumbla.tumbla.desktop
metainfo=$unpacked/usr/share/metainfo/org.tumbla.tumbla.metainfo.xml
echo "== desktop-file-validate"
if report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ]; then
  pass "desktop-file-validate: nothing to report"
else
  echo "$report"
  fail "desktop-file-validate"
fi
if grep -qx 'Exec=/usr/libexec/tumbla/tumbla-menu' "$desktop"; then
  pass "the desktop entry starts the launcher"
else
  fail "the desktop entry's Exec: $(grep '^Exec=' "$desktop")"
fi
echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$metainfo" && pass "appstreamcli validate: metainfo" ||
  fail "appstreamcli validate: metainfo"
# The tree: the metainfo's launchable names the desktop entry beside it.
appstreamcli validate-tree --no-net "$unpacked" && pass "appstreamcli validate-tree" ||
  fail "appstreamcli validate-tree"

for page in tumbla tumbla-help; do
  warnings=$(MANWIDTH=80 man --warnings -l "$unpacked/usr/share/man/man6/$page.6.gz" 2>&1 >"$tmp/$page.txt")
  if [ -z "$warnings" ] && grep -q "^NAME" "$tmp/$page.txt" && grep -q "EXIT STATUS" "$tmp/$page.txt"; then
    pass "man page $page(6) renders without a warning"
  else
    fail "man page $page(6): $warnings"
  fi
done

# The viewer as installed, on the dummy display: it must find the help file
# from /usr/games and paint its first page.
if (cd "$tmp" && TUMBLA_HEADLESS=1 SDL_AUDIODRIVER=dummy TUMBLA_HELP_CHECK="$tmp/help.ppm" \
  "$unpacked/usr/games/tumbla-help" TUMBLA.HLP) && [ -s "$tmp/help.ppm" ]; then
  pass "tumbla-help in games/ finds and shows share/tumbla/TUMBLA.HLP"
else
  fail "tumbla-help in games/ did not show share/tumbla/TUMBLA.HLP"
fi

# The launcher, with the game replaced by a stand-in that records the folder
# it was started in and its arguments.
launcher=$tmp/tumbla-menu
cat >"$tmp/stand-in" <<'EOF'
#!/bin/sh
echo "$(pwd) $*" >"$RECORD"
EOF
chmod +x "$tmp/stand-in"
sed "s|/usr/games/tumbla|$tmp/stand-in|" "$unpacked/usr/libexec/tumbla/tumbla-menu" >"$launcher"
chmod +x "$launcher"
grep -q "$tmp/stand-in" "$launcher" || fail_and_stop "the launcher does not start /usr/games/tumbla"
home=$tmp/home
mkdir -p "$home"
# XDG_DATA_HOME: set, absolute | unset | relative (invalid, so ignored)
while read -r case xdg expected; do
  rm -rf "$home/.local" "$tmp/data"
  record=$tmp/record
  rm -f "$record"
  if [ "$xdg" = - ]; then
    (cd / && env -u XDG_DATA_HOME HOME="$home" RECORD="$record" "$launcher" a b)
  else
    (cd / && HOME="$home" XDG_DATA_HOME="$xdg" RECORD="$record" "$launcher" a b)
  fi
  if [ "$(cat "$record" 2>/dev/null)" = "$expected a b" ]; then
    pass "launcher, XDG_DATA_HOME $case: runs the game in ${expected#"$tmp"/}"
  else
    fail "launcher, XDG_DATA_HOME $case: got '$(cat "$record" 2>/dev/null)', expected '$expected a b'"
  fi
done <<EOF
set $tmp/data $tmp/data/tumbla
unset - $home/.local/share/tumbla
relative data $home/.local/share/tumbla
EOF

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
