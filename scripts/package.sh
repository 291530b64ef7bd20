#!/usr/bin/env bash
# Builds the Debian package and checks it.
#
#   bash scripts/package.sh        build/cranetruck_<version>_<arch>.deb, then the validators
#   bash scripts/package.sh test   the same, then the package installed in an empty folder and played
#
# The release game laid out for /usr (the "package" preset: the executable in
# /usr/games, the assets in /usr/share/cranetruck), packed by CPack with the
# dependencies dpkg-shlibdeps finds. Then desktop-file-validate on the menu
# entry, appstreamcli (offline: it never fetches the screenshot) on the
# AppStream metadata and the installed tree, and lintian, which must find no
# error. "test" unpacks the package into an empty folder (dpkg -x) and plays
# the installed game there as a player would, from an empty data folder; it
# ends with one line "package: N passed, N failed".
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
mode="${1:-build}"
case "$mode" in
  build | test) ;;
  *)
    echo "usage: bash scripts/package.sh [test]" >&2
    exit 2
    ;;
esac
bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
id=com.cranetruck.game

# The dates inside (the manual page's, the changelog's, the AppStream
# release's, the files') are the last commit's: one commit, one package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$here" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH="$(git -C "$here" log -1 --format=%ct)"
  export SOURCE_DATE_EPOCH
fi

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build/package/cranetruck_*.deb build/cranetruck_*.deb
(cd build/package && cpack -G DEB >/dev/null)
built=(build/package/cranetruck_*.deb)
if [ ${#built[@]} -ne 1 ] || [ ! -f "${built[0]}" ]; then
  echo "package.sh: CPack wrote no single cranetruck_*.deb in build/package" >&2
  exit 1
fi
deb="build/$(basename "${built[0]}")"
mv "${built[0]}" "$deb"
echo "Package: $deb ($(du -k "$deb" | cut -f1) KiB; installed $(dpkg-deb -f "$deb" Installed-Size) KiB)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg -x "$deb" "$root"

echo "desktop-file-validate:"
validated="$(desktop-file-validate "$root/usr/share/applications/$id.desktop")" || { printf '%s\n' "$validated"; exit 1; }
printf '  %s\n' "${validated:-no error, no warning, no hint}"
echo "appstreamcli validate --no-net:"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" | sed 's/^/  /'
appstreamcli validate-tree --no-net "$root" | sed 's/^/  /'
echo "lintian (errors fail the build; warnings and infos are shown):"
# As root lintian says it would rather not run so; that line is noise here.
lintian --fail-on error --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2) | sed 's/^/  /'
echo "  lintian: no error"

[ "$mode" = test ] || exit 0

# ---------------------------------------------------------------------------
# The package installed into an empty folder, played there.
passed=0
failed=0
check() {  # check NAME COMMAND...: one line each, the reason on failure
  local name="$1"
  shift
  local out
  if out="$("$@" 2>&1)"; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    if [ -n "$out" ]; then printf '%s\n' "$out" | sed 's/^/     /'; fi
  fi
}

# The game as a player starts it: nothing of this shell's environment (no
# CRANETRUCK_* variables, no DISPLAY), an empty home and XDG data folder.
play() {  # play PREFIX HOME ARGS...: stdout to $work/out, stderr to $work/err
  local prefix="$1" home="$2"
  shift 2
  mkdir -p "$home"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    "$prefix/usr/games/cranetruck" "$@" >"$work/out" 2>"$work/err"
}

every_asset_installed() {
  diff <(cd assets && find . -type f | sort) <(cd "$root/usr/share/cranetruck" && find . -type f | sort)
}

menu_entry_complete() {
  local desktop="$root/usr/share/applications/$id.desktop"
  grep -qx 'Exec=cranetruck' "$desktop" || { echo "Exec is not 'cranetruck'"; return 1; }
  grep -qx "Icon=$id" "$desktop" || { echo "Icon is not '$id'"; return 1; }
  grep -qE '^Categories=(.*;)?Game;' "$desktop" || { echo "not in the Game category"; return 1; }
  [ -x "$root/usr/games/cranetruck" ] || { echo "no /usr/games/cranetruck"; return 1; }
  local size
  for size in 16 22 24 32 48 64 128 256 512; do
    local icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || { echo "no ${size}x$size icon: $icon"; return 1; }
  done
  [ -s "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" ] || { echo "no scalable icon"; return 1; }
}

# Every library the executable links is in a package its Depends names.
depends_cover_the_libraries() {
  local exe="$root/usr/games/cranetruck" names lib path owner
  names="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')"
  for lib in $(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path="$(ldd "$exe" | awk -v lib="$lib" '$1 == lib { print $3 }')"
    [ -n "$path" ] || { echo "$lib is not found on this machine"; return 1; }
    # Debian 12 merges /lib into /usr/lib; dpkg knows each file by one of the two.
    owner="$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)" ||
      { echo "no installed package holds $path"; return 1; }
    owner="${owner%%:*}"
    printf '%s\n' "$names" | grep -qx "$owner" ||
      { echo "$lib comes from $owner, which Depends does not name: $(dpkg-deb -f "$deb" Depends)"; return 1; }
  done
}

wins_level_1_from_an_empty_data_folder() {
  play "$root" "$work/home" --headless --autoplay --frames 1500 || { cat "$work/err"; return 1; }
  grep -q '^autoplay: level 1 won after [0-9]* frames$' "$work/out" || { cat "$work/out" "$work/err"; return 1; }
  # Every asset was found: a missing font or sound would say so here.
  [ ! -s "$work/err" ] || { echo "the run wrote to stderr:"; cat "$work/err"; return 1; }
  [ -s "$work/home/data/cranetruck/prefs.json" ] || { echo "no save in \$XDG_DATA_HOME/cranetruck"; return 1; }
}

resumes_at_level_2() {
  grep -q '"currentLevel": 2' "$work/home/data/cranetruck/prefs.json" || { cat "$work/home/data/cranetruck/prefs.json"; return 1; }
  play "$root" "$work/home" --headless --autoplay --frames 120 || { cat "$work/err"; return 1; }
  head -1 "$work/out" | grep -qx 'autoplay: level 2 started' || { cat "$work/out"; return 1; }
}

# The prefix is wherever the folder is: moved, the game still finds its assets.
plays_from_a_moved_folder() {
  mv "$root" "$work/moved" || return 1
  local status=0
  play "$work/moved" "$work/home-moved" --headless --autoplay --frames 1500 || status=$?
  mv "$work/moved" "$root" || return 1
  [ "$status" -eq 0 ] || { cat "$work/err"; return 1; }
  grep -q '^autoplay: level 1 won after' "$work/out" || { cat "$work/out" "$work/err"; return 1; }
  [ ! -s "$work/err" ] || { cat "$work/err"; return 1; }
}

# Its assets come from the prefix and nowhere else (not the source tree it
# was built from): without them it says which file it missed, where.
names_missing_assets_under_the_prefix() {
  mv "$root/usr/share/cranetruck" "$work/assets-away" || return 1
  local status=0
  play "$root" "$work/home-bare" --headless --frames 120 || status=$?
  mv "$work/assets-away" "$root/usr/share/cranetruck" || return 1
  [ "$status" -eq 0 ] || { cat "$work/err"; return 1; }
  grep -qF "Font file not found or unreadable: $root/usr/share/cranetruck/fonts/" "$work/err" ||
    { echo "no line naming the missing font under the prefix:"; cat "$work/err"; return 1; }
  grep -qF "last looked for $root/usr/share/cranetruck/sounds/" "$work/err" ||
    { echo "no line naming a missing sound under the prefix:"; cat "$work/err"; return 1; }
}

help_and_manual_agree() {
  local page="$root/usr/share/man/man6/cranetruck.6.gz"
  local warnings
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "man --warnings: $warnings"; return 1; }
  play "$root" "$work/home-help" --help || return 1
  local manual flag
  manual="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed -n '/^OPTIONS/,/^EXIT STATUS/p')"
  for flag in $(grep -oE '^  --[a-z-]+' "$work/out"); do
    printf '%s\n' "$manual" | grep -qE "^ +$flag( |$)" || { echo "$flag is in --help, not in the manual page"; return 1; }
  done
  [ "$(grep -cE '^  --' "$work/out")" -eq "$(printf '%s\n' "$manual" | grep -cE '^ {7}--[a-z]')" ] ||
    { echo "--help and the manual page list different numbers of flags"; return 1; }
}

check "every file of assets/ is installed under /usr/share/cranetruck" every_asset_installed
check "the menu entry starts /usr/games/cranetruck with its icon in every size" menu_entry_complete
check "every library the game links comes from a package in Depends" depends_cover_the_libraries
check "installed, the bot wins level 1 from an empty XDG data folder" wins_level_1_from_an_empty_data_folder
check "the save in the XDG data folder resumes at level 2" resumes_at_level_2
check "moved to another folder, the installed game still finds its assets" plays_from_a_moved_folder
check "without /usr/share/cranetruck it names the missing font and sounds there" names_missing_assets_under_the_prefix
check "--help and the manual page list the same flags; man finds no fault" help_and_manual_agree
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
