#!/usr/bin/env bash
# The install as a desktop gets it: `cmake --install` into a temporary
# prefix puts every file where it belongs; the desktop entry validates; the
# MIME type knows a document by its header; the man pages render without a
# warning; the installed program, started headless from another folder
# with a fresh home, reads its data from the prefix, keeps its preferences
# under that home and writes nothing into the folder it started in. With
# dpkg-shlibdeps at hand, the Debian package is built and looked into too.
#   install_test.sh BUILD_FOLDER WORK_FOLDER
set -u
build="$(cd "$1" && pwd)"; work="$2"
for tool in desktop-file-validate update-mime-database man identify; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
rm -rf "$work"; mkdir -p "$work"
prefix="$work/prefix"
fail=0
expect() {  # label actual expected
  if [ "$2" != "$3" ]; then echo "FAIL: $1: '$2', expected '$3'"; fail=1; else echo "ok: $1"; fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { echo "FAIL: cmake --install"; cat "$work/install.log"; exit 1; }

for file in bin/tarvo bin/tarvo-render share/tarvo/XResource share/tarvo/TMSRB.FON \
  share/tarvo/COURB.FON share/tarvo/FONTS-LICENSE share/tarvo/Tarvo.hlp share/tarvo/Tarvo.Prf \
  share/applications/tarvo.desktop share/mime/packages/tarvo.xml \
  share/man/man1/tarvo.1.gz share/man/man1/tarvo-render.1.gz share/doc/tarvo/copyright; do
  expect "installed $file" "$([ -s "$prefix/$file" ] && echo yes)" yes
done
expect "examples" "$(ls "$prefix/share/tarvo/examples" | grep -c '\.ls$')" \
  "$(ls "$(dirname "$0")/../../data/examples" | grep -c '\.ls$')"
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tarvo.png"
  expect "icon ${size}x${size}" "$(identify -format '%wx%h' "$icon" 2>&1)" "${size}x${size}"
done
for licence in "MIT License" "Adobe Systems"; do
  expect "the copyright holds $licence" \
    "$(grep -q "$licence" "$prefix/share/doc/tarvo/copyright" && echo yes)" yes
done

# The desktop entry.
expect "desktop-file-validate" "$(desktop-file-validate "$prefix/share/applications/tarvo.desktop" 2>&1)" ""
entry="$prefix/share/applications/tarvo.desktop"
expect "Exec" "$(grep '^Exec=' "$entry")" "Exec=tarvo %f"
expect "MIME type in the entry" "$(grep '^MimeType=' "$entry")" "MimeType=application/x-tarvo;"
expect "Graphics category" "$(grep -c '^Categories=.*Graphics;' "$entry")" 1

# The MIME database built from the package alone: the header is magic, the
# glob weighs less than the default.
mkdir -p "$work/mime/packages"
cp "$prefix/share/mime/packages/tarvo.xml" "$work/mime/packages/"
expect "update-mime-database" "$(XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>&1)" ""
expect "glob" "$(grep 'application/x-tarvo' "$work/mime/globs2")" "40:application/x-tarvo:*.ls"
expect "magic at offset 0" "$(grep -a -c 'Tarvo File' "$work/mime/magic")" 1
expect "magic priority" "$(grep -a -c '^\[80:application/x-tarvo\]' "$work/mime/magic")" 1

# The man pages.
for page in tarvo tarvo-render; do
  file="$prefix/share/man/man1/$page.1.gz"
  expect "man $page: no warnings" "$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)" ""
  expect "man $page: its name" "$(MANWIDTH=80 man -l "$file" 2>/dev/null | grep -c "^ *$page - ")" 1
done

# The installed program, from another folder with a fresh home.
home="$work/home"; elsewhere="$work/elsewhere"
mkdir -p "$home" "$elsewhere"
run_installed() {  # program and arguments
  (cd "$elsewhere" && env -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR HOME="$home" TARVO_VIDEO=headless \
    ASAN_OPTIONS=detect_leaks=0 "$@")
}
run_installed "$prefix/bin/tarvo" >"$work/run.log" 2>&1
expect "installed program's status" "$?" 0
expect "preferences under the home" \
  "$(cmp -s "$home/.config/tarvo/Tarvo.Prf" "$prefix/share/tarvo/Tarvo.Prf" && echo same)" same
expect "nothing written where it started" "$(ls -A "$elsewhere")" ""
run_installed "$prefix/bin/tarvo" "$prefix/share/tarvo/examples/dragon.ls" >"$work/run.log" 2>&1
expect "a file given at start" "$?" 0
expect "still nothing written where it started" "$(ls -A "$elsewhere")" ""
# XDG_CONFIG_HOME wins over the home's .config.
(cd "$elsewhere" && XDG_CONFIG_HOME="$work/config" HOME="$home" TARVO_VIDEO=headless \
  ASAN_OPTIONS=detect_leaks=0 "$prefix/bin/tarvo" >/dev/null 2>&1)
expect "preferences in XDG_CONFIG_HOME" "$([ -s "$work/config/tarvo/Tarvo.Prf" ] && echo yes)" yes
# A data file that is missing is named, with the folder looked in.
mv "$prefix/share/tarvo/TMSRB.FON" "$work/"
out="$(run_installed "$prefix/bin/tarvo" 2>/dev/null)"
status=$?
mv "$work/TMSRB.FON" "$prefix/share/tarvo/"
expect "missing font: status" "$status" 1
expect "missing font: the line" "$out" \
  "Error: File not found: TMSRB.FON (looked in $(cd "$prefix/share/tarvo" && pwd -P))"
expect "installed tarvo-render" "$(run_installed "$prefix/bin/tarvo-render" --count --level=2)" \
  "$("$build/tarvo-render" --count --level=2)"

# The Debian package, when its tools are here.
if command -v dpkg-shlibdeps >/dev/null && command -v dpkg-deb >/dev/null; then
  started=$(date +%s)
  if (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
        >"$work/cpack.log" 2>&1); then
    deb="$(ls "$work"/package/tarvo_*.deb 2>/dev/null | head -1)"
    expect "package built" "$([ -n "$deb" ] && echo yes)" yes
    if [ -n "$deb" ]; then
      depends="$(dpkg-deb -f "$deb" Depends)"
      echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
      expect "Depends names SDL" "$(echo "$depends" | grep -c libsdl2)" 1
      expect "Depends names libpng" "$(echo "$depends" | grep -c libpng)" 1
      expect "package holds the program" "$(dpkg-deb -c "$deb" | grep -c '\./usr/bin/tarvo$')" 1
      expect "package holds the data" "$(dpkg-deb -c "$deb" | grep -c '\./usr/share/tarvo/XResource$')" 1
    fi
  else
    echo "FAIL: cpack"; cat "$work/cpack.log"; fail=1
  fi
  echo "package took $(( $(date +%s) - started )) s"
fi
exit $fail
