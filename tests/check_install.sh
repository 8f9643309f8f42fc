#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that a desktop finds trimdeck there: the two
# programs, the .desktop entry and the icons of the hicolor theme, and the software centres the
# AppStream metadata; and that man and bash find the manual pages and the completion.
#   check_install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null

fail() { echo "check_install: $*" >&2; exit 1; }
for program in trimdeck trimdeck-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
desktop=$prefix/share/applications/trimdeck.desktop
[ -f "$desktop" ] || fail "no trimdeck.desktop"
grep -qx 'Exec=trimdeck %f' "$desktop" || fail "the desktop entry does not start trimdeck with the file"
grep -qx 'Icon=trimdeck' "$desktop" || fail "the desktop entry names no trimdeck icon"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$desktop"; fi
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/trimdeck.png" ] ||
    fail "no ${size}x${size} icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/trimdeck.svg" ] || fail "no scalable icon"
grep -q '^MIT License' "$prefix/share/doc/trimdeck/LICENSE" || fail "no licence"
for page in trimdeck trimdeck-cli; do
  [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "no manual page $page(1)"
done
[ -f "$prefix/share/bash-completion/completions/trimdeck-cli" ] || fail "no bash completion"
bash "$(dirname "$0")/package/check_metainfo.sh" "$prefix/share/metainfo/org.example.trimdeck.metainfo.xml" \
  "$(dirname "$0")/../CHANGELOG.md" "$prefix/share/applications"
echo "installed: trimdeck, trimdeck-cli, trimdeck.desktop, 7 PNG icons, the SVG, the licence," \
  "the manual pages, the bash completion and the AppStream metadata"
