# shellcheck shell=bash
# Sourced by the scripts that wait for the game under Wine. When a wait fails,
# wine_game_state tells what the game had done: the files of its main folder
# (with sizes) and whether a CoDMP.exe of this Wine prefix still runs.
wine_game_state() {
  echo "The game's main folder $1 holds:" >&2
  ls -l "$1" >&2 || true
  local pid found=""
  for pid in $(pgrep -f 'CoDMP\.exe' || true); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      found="$found $pid"
    fi
  done
  if [ -n "$found" ]; then
    echo "CoDMP.exe of this Wine prefix still runs (process$found)." >&2
  else
    echo "No CoDMP.exe of this Wine prefix runs any more." >&2
  fi
}
