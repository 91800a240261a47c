#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Linux suite
# (GUI tests on Qt's offscreen platform), the suite built with sanitizers, the
# Debian package, and the Windows suite under Wine. Fails when any stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen

# The Linux suite mostly waits (on games, windows, files): it kept 29 % of two
# cores busy, 149 s of processor time in 4 min 15 s, 13 Dec 2026. So the
# sanitizer build and the Windows cross build run beside it at the lowest
# priority, each in a session of its own and into a log of its own, shown
# whole when its stage comes; their tests run after it, one stage at a time.
logs=$(mktemp -d "${TMPDIR:-/tmp}/framewise-test-logs.XXXXXX")
beside=()
stop_beside() {
  local pid
  for pid in "${beside[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap stop_beside EXIT
build_beside() { # name, script: "<script> --build-only" into $logs/<name>
  setsid -w nice -n 19 bash "$2" --build-only >"$logs/$1" 2>&1 &
  beside+=("$!")
}
# Waits for a build started beside the suite and shows its log; its status.
built_beside() { # name, pid, title
  local status=0
  wait "$2" || status=$?
  echo "== $3 (built beside the Linux suite$([ "$status" -eq 0 ] || echo ": it failed")) =="
  cat "$logs/$1"
  return "$status"
}
build_beside asan scripts/sanitize-tests.sh
asan_pid=$!
win_pid=""
if [ -f scripts/windows-tests.sh ]; then
  build_beside win scripts/windows-tests.sh
  win_pid=$!
fi

echo "== Linux suite =="
# A test that fails is run once more: the real applications (Calc, the engine)
# can miss a start-up wait on a busy machine. A fault that stays fails both times.
ctest --test-dir "${FRAMEWISE_BUILD:-build}" --output-on-failure -j"$(nproc)" --repeat until-pass:2
# The same suite built with sanitizers, and the fuzz targets for a bounded time.
built_beside asan "$asan_pid" "Sanitizer build"
echo "== Sanitizer suite =="
bash scripts/sanitize-tests.sh --tests-only
# The Debian package, built, installed and used by two throwaway users (needs root).
echo "== Debian package =="
bash tests/package/package_test.sh "${FRAMEWISE_BUILD:-build}"
if [ -n "$win_pid" ]; then
  # A Windows target that failed to build fails the stage, after the tests of
  # those that built have run, as the Windows script alone does.
  win_built=0
  built_beside win "$win_pid" "Windows cross build" || win_built=1
  echo "== Windows suite under Wine =="
  bash scripts/windows-tests.sh --tests-only
  [ "$win_built" -eq 0 ]
fi
