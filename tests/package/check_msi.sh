#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine folder of its own: a quiet install for the
# user, without administrator rights, puts the programs, LICENSE and README.md in
# %LOCALAPPDATA%\Programs\trimdeck, the Start menu shortcut to the window, the folder at the end
# of the user's PATH (trimdeck-cli runs from there) and one uninstall entry; a newer build
# installed over it leaves one entry; uninstalling leaves none of that behind, nor the login
# entry of `autostart on`, and keeps the user's PATH, remembered checks, settings and log.
#   check_msi.sh MSI NEWER_MSI VERSION NEWER_VERSION WORK_DIR
set -euo pipefail
msi=$(realpath "$1") newer=$(realpath "$2") version=$3 newer_version=$4 work=$(realpath -m "$5")
rm -rf "$work"
mkdir -p "$work"
# Wine says nothing of itself, installs neither Mono nor Gecko, and writes no menu entries of the
# shortcuts into the real home.
export WINEPREFIX=$work/prefix WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
failed=0
fail() {
  echo "FAIL $*" >&2
  failed=1
}
w() { wine "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
wineboot --init </dev/null >/dev/null 2>&1

local_app=$(unix "$(w cmd /c echo %LOCALAPPDATA%)")
app_data=$(unix "$(w cmd /c echo %APPDATA%)")
dir=$local_app/Programs/trimdeck
shortcut="$app_data/Microsoft/Windows/Start Menu/Programs/trimdeck.lnk"
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entries() { w uninstaller --list | grep -c '|||trimdeck$' || true; }
# The installed entry's values, read once after each install (read_entry), then one by one.
read_entry() {
  local code
  code=$(w uninstaller --list | sed -n 's/|||trimdeck$//p' | head -1)
  w reg query "$uninstall\\$code"
}
entry_value() { sed -n "s/^ *$1 *REG_[A-Z_]* *//p" <<<"$entry"; }
user_path() { w reg query 'HKCU\Environment' /v PATH | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'; }
# The PATH's folders, without the empty ones that Wine leaves where it took a folder away.
path_folders() { user_path | tr ';' '\n' | sed '/^$/d' | tr '\n' ';' | sed 's/;$//'; }
run_value() { w reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v trimdeck | grep -c 'trimdeck' || true; }
windows_dir=$(w winepath -w "$dir" | sed 's/\\*$//')

# What the user has before: a PATH of their own, remembered checks, the window's settings, a log.
w reg add 'HKCU\Environment' /v PATH /t REG_EXPAND_SZ /d 'C:\tools' /f >/dev/null
mkdir -p "$app_data/trimdeck" "$local_app/trimdeck"
echo '{}' >"$app_data/trimdeck/rp2040.json"
echo 'reapplied' >"$local_app/trimdeck/reapply.log"
w reg add 'HKCU\Software\trimdeck' /v WindowWidth /t REG_DWORD /d 900 /f >/dev/null

wine msiexec /i "$msi" /qn </dev/null >/dev/null || fail "msiexec /i $msi failed"
for file in trimdeck.exe trimdeck-cli.exe LICENSE README.md; do
  [ -f "$dir/$file" ] || fail "no $file in $dir"
done
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries, not 1"
entry=$(read_entry)
[ "$(entry_value DisplayVersion)" = "$version" ] || fail "the entry's version is $(entry_value DisplayVersion)"
[ "$(entry_value Publisher)" = "The trimdeck developers" ] || fail "the entry's publisher is $(entry_value Publisher)"
[ "$(entry_value DisplayName)" = trimdeck ] || fail "the entry's name is $(entry_value DisplayName)"
[ "$(entry_value Size)" -gt 1000 ] 2>/dev/null || fail "the entry's size is $(entry_value Size) KiB"
[ "$(entry_value InstallLocation | sed 's/\\*$//')" = "$windows_dir" ] ||
  fail "the entry is installed at $(entry_value InstallLocation)"
icon=$(w reg query 'HKCU\Software\Microsoft\Installer\Products' /s | sed -n 's/^ *ProductIcon *REG_SZ *//p')
[ -n "$icon" ] && [ -f "$(unix "$icon")" ] || fail "the entry's icon $icon is not there"
[ "$(path_folders)" = "C:\\tools;$windows_dir\\" ] || fail "the PATH is $(user_path)"
# A new login's programs see the PATH: the tool runs by its name alone.
wineserver -k || true
wineserver -w
out=$(w cmd /c trimdeck-cli --version) || true
[[ $out =~ ^trimdeck\ ${version//./\\.}(\+g[0-9a-f]+)?$ ]] || fail "trimdeck-cli --version from the PATH: $out"
[ -f "$shortcut" ] || fail "no Start menu shortcut $shortcut"
target=$(strings -a "$shortcut" | grep -m1 -iE '^[a-z]:\\.*\\trimdeck\.exe$' || true)
[ -n "$target" ] && [ -f "$(unix "$target")" ] || fail "the shortcut's target $target is not there"
w "$dir/trimdeck-cli.exe" autostart on >/dev/null
[ "$(run_value)" = 1 ] || fail "autostart on wrote no Run value"
# Removed by an upgrade, as Windows removes the older release (with UPGRADINGPRODUCTCODE), the
# login entry stays, for the newer release's programs. (Wine's own upgrades remove the older
# release without it.)
wine msiexec /x "$msi" /qn UPGRADINGPRODUCTCODE='{00000000-0000-0000-0000-000000000001}' \
  </dev/null >/dev/null || fail "msiexec /x for an upgrade failed"
[ "$(run_value)" = 1 ] || fail "the removal of an upgrade took the Run value away"
[ "$(entries)" = 0 ] || fail "$(entries) uninstall entries after the removal, not 0"

# A newer build over an older one: one entry, the newer one.
wine msiexec /i "$msi" /qn </dev/null >/dev/null || fail "msiexec /i $msi again failed"
wine msiexec /i "$newer" /qn </dev/null >/dev/null || fail "msiexec /i $newer failed"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries after the upgrade, not 1"
entry=$(read_entry)
[ "$(entry_value DisplayVersion)" = "$newer_version" ] ||
  fail "the entry's version after the upgrade is $(entry_value DisplayVersion)"
[ -f "$dir/trimdeck-cli.exe" ] || fail "the upgrade took the programs away"
[ "$(path_folders)" = "C:\\tools;$windows_dir\\" ] || fail "the PATH after the upgrade is $(user_path)"
w "$dir/trimdeck-cli.exe" autostart on >/dev/null

listing() { find "$dir" "$shortcut" 2>/dev/null | sort; }
echo "installed: $(listing | wc -l) files and folders"
wine msiexec /x "$newer" /qn </dev/null >/dev/null || fail "msiexec /x failed"
[ -z "$(listing)" ] || fail "left behind: $(listing)"
[ "$(entries)" = 0 ] || fail "$(entries) uninstall entries left"
[ "$(path_folders)" = 'C:\tools' ] || fail "the PATH after uninstalling is $(user_path)"
[ "$(run_value)" = 0 ] || fail "the Run value of autostart is left"
w reg query 'HKCU\Software\trimdeck\Installed' >/dev/null 2>&1 && fail "HKCU\\Software\\trimdeck\\Installed is left"
[ -f "$app_data/trimdeck/rp2040.json" ] || fail "uninstalling took the remembered checks away"
[ -f "$local_app/trimdeck/reapply.log" ] || fail "uninstalling took the log away"
w reg query 'HKCU\Software\trimdeck' /v WindowWidth | grep -q 0x384 || fail "uninstalling took the settings away"

wineserver -k || true
[ $failed = 1 ] || echo "the installer: installed, upgraded and removed under Wine, the user's files kept"
exit $failed
