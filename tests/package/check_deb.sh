#!/usr/bin/env bash
# The Debian package: its fields and listing, its dependencies as dpkg-shlibdeps found them,
# lintian's verdict (no error; what else it says is printed), and its programs taken out of it
# and run: their version, a listing and a Save of a board file, the window started on one.
#   check_deb.sh DEB VERSION
set -euo pipefail
deb=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL $*" >&2; failed=1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trimdeck ] || fail "the package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the version is $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "the architecture is $(field Architecture)"
depends=$(field Depends)
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done

# Every file the package holds, and nothing else.
expected=$(
  cat <<'LIST'
./usr/bin/trimdeck
./usr/bin/trimdeck-cli
./usr/share/applications/trimdeck.desktop
./usr/share/bash-completion/completions/trimdeck-cli
./usr/share/doc/trimdeck/CHANGELOG.md.gz
./usr/share/doc/trimdeck/LICENSE
./usr/share/doc/trimdeck/README.md
./usr/share/doc/trimdeck/changelog.gz
./usr/share/doc/trimdeck/copyright
./usr/share/icons/hicolor/128x128/apps/trimdeck.png
./usr/share/icons/hicolor/16x16/apps/trimdeck.png
./usr/share/icons/hicolor/24x24/apps/trimdeck.png
./usr/share/icons/hicolor/256x256/apps/trimdeck.png
./usr/share/icons/hicolor/32x32/apps/trimdeck.png
./usr/share/icons/hicolor/48x48/apps/trimdeck.png
./usr/share/icons/hicolor/64x64/apps/trimdeck.png
./usr/share/icons/hicolor/scalable/apps/trimdeck.svg
./usr/share/man/man1/trimdeck-cli.1.gz
./usr/share/man/man1/trimdeck.1.gz
./usr/share/metainfo/org.example.trimdeck.metainfo.xml
LIST
)
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
[ "$listed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
  fail "the listing differs: $(diff <(LC_ALL=C sort <<<"$expected") <(echo "$listed") || true)"
if dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -qv '^root/root$'; then
  fail "a file is not owned by root"
fi

# lintian: no error; its warnings and notes are shown.
lintian_out=$work/lintian.txt
if ! lintian --fail-on error --pedantic --display-info "$deb" >"$lintian_out" 2>&1; then
  fail "lintian reports errors:"
  cat "$lintian_out" >&2
fi
grep -E '^[EWIPX]: ' "$lintian_out" | sed 's/^/lintian: /' || true

# The programs out of the package, run from where it put them.
root=$work/root
dpkg-deb -x "$deb" "$root"
cli=$root/usr/bin/trimdeck-cli app=$root/usr/bin/trimdeck
for program in "$cli" "$app"; do
  ! ldd "$program" | grep -q 'not found' || fail "$program lacks a library: $(ldd "$program")"
  out=$(DISPLAY= WAYLAND_DISPLAY= "$program" --version) || fail "$program --version failed"
  [[ $out =~ ^trimdeck\ ${version//./\\.}(\+g[0-9a-f]+)?$ ]] || fail "$program --version: $out"
done
fixture=$work/boards.txt
printf 'menu.cpu=Processor\r\nuno.name=Arduino Uno\r\nuno.menu.cpu.fast=Fast\r\nuno.menu.cpu.slow=Slow\r\nnano.name=Arduino Nano\r\n' >"$fixture"
shown=$("$cli" show "$fixture") || fail "show of the fixture failed"
[ "$shown" = "$(printf '[x] uno  Arduino Uno\n      menu cpu  Processor\n        [x] fast  Fast\n        [x] slow  Slow\n[x] nano  Arduino Nano')" ] ||
  fail "show printed: $shown"
"$cli" apply "$fixture" --uncheck-item uno cpu slow >/dev/null || fail "apply failed"
[ "$(cat "$fixture")" = "$(printf 'menu.cpu=Processor\r\nuno.name=Arduino Uno\r\nuno.menu.cpu.fast=Fast\r\n#uno.menu.cpu.slow=Slow\r\nnano.name=Arduino Nano\r')" ] ||
  fail "apply wrote: $(cat -A "$fixture")"
[ -f "$fixture.original" ] || fail "apply kept no backup"
# The window starts on the file and stays open until it is closed (here: ended after 3 s).
status=0
HOME=$work XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen timeout 3 "$app" "$fixture" \
  >"$work/window.out" 2>&1 || status=$?
[ $status = 124 ] || fail "the window ended by itself ($status): $(cat "$work/window.out")"
for page in trimdeck trimdeck-cli; do
  warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1) ||
    fail "$page.1 does not render"
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
bash "$(dirname "$0")/check_metainfo.sh" "$root/usr/share/metainfo/org.example.trimdeck.metainfo.xml" \
  "$(dirname "$0")/../../CHANGELOG.md" "$root/usr/share/applications" || fail "the AppStream metadata"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/trimdeck/copyright" || fail "the copyright file is not in Debian's form"
grep -q '^ Permission is hereby granted' "$root/usr/share/doc/trimdeck/copyright" ||
  fail "the copyright file lacks the licence"

[ $failed = 1 ] || echo "the package: fields, listing, dependencies, lintian, programs, pages, AppStream"
exit $failed
