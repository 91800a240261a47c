#!/usr/bin/env bash
# The Windows installer of a cross build (BUILD, default build-win), as a player
# meets it, under Wine in a fresh Wine prefix: a silent install into Program
# Files, a whole benchmark of the stand-in game by the installed command line,
# the report in the player's Documents and nothing new under Program Files, the
# installed window opening a chart of that report (pictures in
# BUILD/screenshots-wine-installed/), and a silent uninstall that leaves the
# player's settings and reports. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build-win}" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$build/src/app/framewise.exe" ] || fail "cross-build first: bash scripts/windows-tests.sh"
[ -f "$build/src/app/framewise_chart.dll" ] || fail "no chart window in $build (a build without Qt Charts)"

cmake --build "$build" --target installer >/dev/null || fail "the installer was not made"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/Framewise-$version-win64-setup.exe"
[ -f "$setup" ] || fail "no installer at $setup"

# Always a fresh prefix of its own: a machine that never saw Framewise.
unset WINEPREFIX
# shellcheck source=scripts/wine-prefix.sh
. scripts/wine-prefix.sh
# shellcheck source=scripts/wine-game-state.sh
. scripts/wine-game-state.sh
place=$(mktemp -d "${TMPDIR:-/tmp}/framewise-installer.XXXXXX")
trap 'rm -rf "$place"; wine_cleanup' EXIT
c="$WINEPREFIX/drive_c"
user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
profile="$c/users/$user"
pf="$c/Program Files"
program="$pf/Framewise"
uninst_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Framewise'
listing() { (cd "$c" && find "Program Files" "Program Files (x86)" -printf '%p %s %T@\n' | sort); }

# Twice: the second run is an update over the first, which must leave one
# whole copy (the old one is uninstalled first by its own uninstaller).
for round in install update; do
  echo "Installer: $(basename "$setup") /S ($round)"
  timeout 300 wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent $round failed"
  for f in framewise.exe framewise-cli.exe framewise_chart.dll Framewise_Guide.txt LICENSE.txt \
    THIRD-PARTY-NOTICES.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Charts.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
    system-wide Uninstall.exe; do
    [ -f "$program/$f" ] || fail "the $round lacks $f"
  done
  [ -e "$program/User Results" ] && fail "the $round has a User Results folder under Program Files"
  [ -f "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Framewise.lnk" ] ||
    fail "no Start-menu entry for every user after the $round"
  wine reg query "$uninst_key" /reg:64 >"$place/key" 2>/dev/null || fail "no entry in the installed programs"
  for value in DisplayName DisplayVersion UninstallString QuietUninstallString InstallLocation; do
    grep -q "$value" "$place/key" || fail "the installed programs' entry lacks $value"
  done
done
before=$(listing)

cp -r "$build/sample-game" "$c/game"
echo "Installer: a benchmark by the installed framewise-cli.exe"
(cd "$place" && timeout 300 wine "C:\\Program Files\\Framewise\\framewise-cli.exe" run --game 'C:\game' \
  --demo bench1 --yes --wait --levels normal --res 640x480 --comment "Installed" >"$place/said" 2>&1) ||
  { cat "$place/said" >&2; wine_game_state "$c/game/MAIN"; fail "the installed command line failed"; }
results="$profile/Documents/Framewise/User Results"
reports=("$results"/FRWb_*.txt)
[ -f "${reports[0]}" ] || { cat "$place/said" >&2; wine_game_state "$c/game/MAIN"; fail "no report in the player's Documents"; }
grep -q "Installed" "${reports[0]}" || fail "the report lacks the run's comment"
settings="$profile/AppData/Roaming/Framewise"
[ -d "$settings" ] || fail "no settings folder in the player's AppData"

echo "Installer: the installed window, opened on the game, charts the report"
# The game's folder as the player would have chosen it: in their own settings.
printf 'C:\\game\\\r\n' >"$settings/CoD_path.ini"
out="$build/screenshots-wine-installed"
rm -rf "$out"
mkdir -p "$out"
(cd "$place" && FRAMEWISE_SCREENSHOTS="$(wine winepath -w "$out" 2>/dev/null | tr -d '\r')" \
  timeout 300 wine "C:\\Program Files\\Framewise\\framewise.exe" >/dev/null 2>&1) ||
  fail "the installed window failed"
for picture in 1-main 3-compile-results 7-chart; do
  [ -s "$out/$picture.png" ] || fail "the installed window saved no $picture.png"
done

after=$(listing)
[ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the program wrote under Program Files"; }

echo "Installer: silent uninstall"
timeout 120 wine "C:\\Program Files\\Framewise\\Uninstall.exe" /S </dev/null >/dev/null 2>&1 ||
  fail "the silent uninstall failed"
# The uninstaller runs on from a copy of itself in the temporary folder.
for _ in $(seq 120); do [ -e "$program" ] || break; sleep 0.5; done
[ -e "$program" ] && { find "$program" >&2; fail "the uninstall left the program folder"; }
[ -e "$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Framewise.lnk" ] && fail "the Start-menu entry stayed"
wine reg query "$uninst_key" /reg:64 >/dev/null 2>&1 && fail "the installed programs' entry stayed"
for f in "${reports[@]}" "$settings/CoD_path.ini"; do
  [ -f "$f" ] || fail "the uninstall removed the player's $(basename "$f")"
done
echo "Installer: installs, benchmarks, charts and uninstalls; the player's files stay"
