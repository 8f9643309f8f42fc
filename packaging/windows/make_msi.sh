#!/usr/bin/env bash
# Builds the Windows installer from packaging/windows/trimdeck.wxs with wixl, then adds what wixl
# cannot write with msibuild: the Environment table, which appends the installed folder to the
# user's PATH (and takes it off again on uninstall), the two actions that write and remove it,
# the place of the action that sets the install location, and upgrades of the same version.
#   make_msi.sh VERSION WINDOWS_BUILD OUTPUT.msi
set -euo pipefail
version=$1 build=$(cd "$2" && pwd) out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the installer holds, gathered where wixl looks for it.
mkdir "$work/files"
cp "$build/app/trimdeck.exe" "$build/cli/trimdeck-cli.exe" "$root/LICENSE" "$root/README.md" \
  "$root/res/icons/trimdeck.ico" "$work/files/"
mkdir -p "$(dirname "$out")"
rm -f "$out"
size=$(du -k --apparent-size -c "$work"/files/*.exe "$work/files/LICENSE" "$work/files/README.md" |
  tail -1 | cut -f1)
(cd "$work/files" &&
  wixl --arch x64 -D Version="$version" -D SizeKiB="$size" -o "$out" \
    "$root/packaging/windows/trimdeck.wxs")
# "=-PATH": set on install, where the variable is not there created; removed with the component.
# "[~];[INSTALLDIR]": the value the user has, and the folder after it.
printf '%s\n' $'Environment\tName\tValue\tComponent_' $'s72\tl255\tL255\ts72' \
  $'Environment\tEnvironment' $'PATH\t=-PATH\t[~];[INSTALLDIR]\tPrograms' >"$work/Environment.idt"
msibuild "$out" -i "$work/Environment.idt"
msibuild "$out" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('RemoveEnvironmentStrings', 3300)"
msibuild "$out" -q "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('WriteEnvironmentStrings', 5200)"
# wixl puts the custom action that sets the install location last; it belongs right after
# CostFinalize (1000), which resolves the folder, and before the product is registered.
msibuild "$out" -q "UPDATE \`InstallExecuteSequence\` SET \`Sequence\` = 1001 WHERE \`Action\` = 'SetInstallLocation'"
# A build of the same version replaces the installed one too, as a newer version does: the
# upgrade's range includes its upper end (msidbUpgradeAttributesVersionMaxInclusive, 512).
# The attributes are part of the row's key: the row is written anew.
upgrade=$(sed -n 's/.*UpgradeCode="\({[^}]*}\)".*/\1/p' "$root/packaging/windows/trimdeck.wxs")
msibuild "$out" -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'WIX_UPGRADE_DETECTED'" \
  -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`) VALUES ('$upgrade', '$version', 513, 'WIX_UPGRADE_DETECTED')"
echo "Wrote $out"
