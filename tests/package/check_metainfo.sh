#!/usr/bin/env bash
# The AppStream metadata as installed: appstreamcli finds it valid without the network, it
# launches the desktop entry installed beside it, and it holds one release for each version of
# CHANGELOG.md, newest first, with its date.
#   check_metainfo.sh METAINFO CHANGELOG APPLICATIONS_DIR
set -euo pipefail
metainfo=$1 changelog=$2 applications=$3
fail() { echo "check_metainfo: $*" >&2; exit 1; }
[ -f "$metainfo" ] || fail "no $metainfo"
appstreamcli validate --no-net --explain "$metainfo" >&2 || fail "appstreamcli finds $metainfo invalid"
launched=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$applications/$launched" ] || fail "it launches $launched, which is not installed"
[[ $(basename "$metainfo") == "$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo").metainfo.xml" ]] ||
  fail "$(basename "$metainfo") is not named for its id"
released=$(sed -n 's/^## \[\([0-9.]*\)\] - \([0-9-]*\)$/\1 \2/p' "$changelog")
listed=$(sed -n 's|.*<release version="\([^"]*\)" date="\([^"]*\)"/>.*|\1 \2|p' "$metainfo")
[ -n "$released" ] || fail "CHANGELOG.md has no release"
[ "$listed" = "$released" ] || fail "the releases are not CHANGELOG.md's: $listed"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
[ "$(grep -c '<image>' "$metainfo")" -eq 2 ] || fail "not the two pictures of README.md"
