#!/usr/bin/env bash
# Compiles res/trimdeck.rc with the MinGW resource compiler and reads the result back: the icon
# group with its 13 images, the manifest and the version record.
#   check_windows_resources.sh WINDRES RES_DIR WORK_DIR
set -euo pipefail
windres=$1
res=$(cd "$2" && pwd)
work=$3
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$res"
# The script needs no Windows headers, so the host's preprocessor does.
"$windres" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED trimdeck.rc -O coff \
  -o "$work/trimdeck_res.o"
"$windres" -i "$work/trimdeck_res.o" -O rc > "$work/trimdeck_res.rc"
listing=$work/trimdeck_res.rc

fail() { echo "check_windows_resources: $*" >&2; exit 1; }
[ "$(grep -c 'RT_ICON \*/' "$listing")" -eq 13 ] || fail "the icon does not hold 13 images"
grep -q '^128 14 /\* RT_GROUP_ICON \*/' "$listing" || fail "no icon group 128"
grep -q '^1 24 /\* RT_MANIFEST \*/' "$listing" || fail "no manifest 1"
grep -q '^1 VERSIONINFO' "$listing" || fail "no version record 1"
grep -q 'FILEVERSION 1, 0, 0, 1' "$listing" || fail "file version is not 1.0.0.1"
grep -q 'PRODUCTVERSION 1, 0, 0, 1' "$listing" || fail "product version is not 1.0.0.1"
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
echo "Windows resources compile: 13 icon images, manifest, version record, dialogs, string"
