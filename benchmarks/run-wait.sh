#!/usr/bin/env bash
# Times a whole "framewise-cli run --wait" on the stand-in game, from the start
# to the archived report: the stand-in plays its chain in a few milliseconds, so
# what is measured is the tool's own cost, how soon it sees the game quit among
# it. With two programs it times them in turn (farm-bench pairs the runs) and
# prints the ratio of the first to the second.
#
#   benchmarks/run-wait.sh BUILD/src/app/framewise-cli [OTHER/framewise-cli] [RUNS]
#
# Each program runs from a scratch folder of its own with a game of its own, so
# neither sees the other's reports or guards. Needs farm-bench and the built
# stand-in (BUILD/tools/gamesim/gamesim, found beside the first program's build).
set -euo pipefail
first=$(realpath "$1")
second=${2:+$(realpath "$2")}
runs=${3:-9}
build=$(dirname "$(dirname "$(dirname "$first")")")
gamesim="$build/tools/gamesim/gamesim"
[ -x "$gamesim" ] || { echo "No stand-in game at $gamesim" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A program folder with the program, and a game folder with the stand-in.
install() {
  local place="$scratch/$1"
  mkdir -p "$place/Framewise" "$place/game/MAIN/demos"
  cp "$2" "$place/Framewise/framewise-cli"
  cp "$gamesim" "$place/game/CoDMP.exe"
  printf 'pak' >"$place/game/MAIN/pak0.pk3"
  printf 'unbindall\r\nseta name "Player"\r\n' >"$place/game/MAIN/config_mp.cfg"
  head -c 4096 /dev/zero | tr '\0' d >"$place/game/MAIN/demos/bench1.dm_2"
  printf -- '--exit-when-idle\n' >"$place/game/gamesim.ini"
  echo "$place/Framewise/framewise-cli run --game $place/game --levels normal,high --res 640x480 --runs 3 --yes --wait --comment bench"
}

a=$(install a "$first")
if [ -n "$second" ]; then
  b=$(install b "$second")
  # shellcheck disable=SC2086
  farm-bench -n "$runs" --vs "$b" -- $a
else
  # shellcheck disable=SC2086
  farm-bench -n "$runs" -- $a
fi
