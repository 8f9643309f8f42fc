#!/usr/bin/env bash
# Compiles res/trimdeck.rc and res/trimdeck-cli.rc with the MinGW resource compiler and reads the
# result back: the icon group with its 13 images, the manifest and the version records, which
# carry the project's version.
#   check_windows_resources.sh WINDRES RES_DIR GENERATED_DIR VERSION WORK_DIR
set -euo pipefail
windres=$1
res=$(cd "$2" && pwd)
generated=$(cd "$3" && pwd)
version=$4
work=$5
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$res"
fail() { echo "check_windows_resources: $*" >&2; exit 1; }
# The scripts need no Windows headers, so the host's preprocessor does.
for script in trimdeck trimdeck-cli; do
  "$windres" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED --include-dir="$generated" \
    $script.rc -O coff -o "$work/${script}_res.o"
  "$windres" -i "$work/${script}_res.o" -O rc >"$work/${script}_res.rc"
  listing=$work/${script}_res.rc
  numbers="${version//./, }, 0"
  grep -q "FILEVERSION $numbers\$" "$listing" || fail "$script: the file version is not $version.0"
  grep -q "PRODUCTVERSION $numbers\$" "$listing" || fail "$script: the product version is not $version.0"
  grep -q "VALUE \"ProductVersion\", \"$version\(+g[0-9a-f]*\)\?\"" "$listing" ||
    fail "$script: the product version's text is not $version"
  grep -q "VALUE \"OriginalFilename\", \"$script.exe\"" "$listing" || fail "$script: not $script.exe"
  [ "$(grep -c 'RT_ICON \*/' "$listing")" -eq 13 ] || fail "$script: the icon does not hold 13 images"
done
listing=$work/trimdeck_res.rc

grep -q '^128 14 /\* RT_GROUP_ICON \*/' "$listing" || fail "no icon group 128"
grep -q '^1 24 /\* RT_MANIFEST \*/' "$listing" || fail "no manifest 1"
grep -q '^1 VERSIONINFO' "$listing" || fail "no version record 1"
grep -q 'BLOCK "040904b0"\|BLOCK "040904B0"' "$listing" || fail "no English (United States) Unicode string table"
for value in '"FileDescription", "trimdeck"' '"InternalName", "trimdeck.exe"' \
             '"OriginalFilename", "trimdeck.exe"'; do
  grep -q "VALUE $value" "$listing" || fail "no $value"
done
grep -q 'FILEOS 0x40004' "$listing" || fail "not for NT Windows 32-bit"
grep -q 'FILETYPE 0x1' "$listing" || fail "not an application"
manifest=$res/trimdeck.manifest
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$manifest" ||
  fail "the manifest asks for no common controls 6"
grep -q 'level="asInvoker" uiAccess="false"' "$manifest" || fail "the manifest asks for elevation"
grep -q '<dpiAware[^>]*>true/pm</dpiAware>' "$manifest" || fail "the manifest is not dpiAware"
grep -q '<dpiAwareness[^>]*>PerMonitorV2' "$manifest" || fail "the manifest is not per-monitor aware"
grep -q '^102 DIALOGEX' "$listing" || fail "no main dialog 102"
grep -q '^100 DIALOGEX' "$listing" || fail "no About box 100"
grep -q 'About trimdeck\.\.\.' "$listing" || fail "no string of the About item"
grep -q "\"trimdeck, Version $version" "$listing" || fail "the About box does not show $version"
echo "Windows resources compile: 13 icon images, manifest, version records of $version, dialogs, string"
