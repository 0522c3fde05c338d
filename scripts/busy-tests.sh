#!/usr/bin/env bash
# The tests that watch a window, a picture, a file or a process on a machine
# whose every core is busy: the window, dialog, joystick, sound-output and
# Wine tests run with ctest -j$(nproc), three times in a row, while nproc
# busy loops run beside them. Exits non-zero when a run fails.
#   scripts/busy-tests.sh [build folder]     (default: build)
# The folder is a release build configured with
# -DTAMRIKOV_WINDOWS_EXE=$PWD/build-windows/tamrikov.exe (see test.sh), so the
# Wine tests are there; TAMRIKOV_BUSY_RUNS sets another number of runs.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${TAMRIKOV_BUSY_RUNS:-3}
cores=$(nproc)
tests='^(WindowOnXvfb|GuiOnXvfb|DialogsOnXvfb|SdlJoystick|SoundOutput|WindowsProgramUnderWine|WindowsProgramResources)'

[ -f "$build/CTestTestfile.cmake" ] || { echo "busy-tests: $build is not a configured build" >&2; exit 2; }
cmake --build "$build" -j"$cores" || { echo "busy-tests: the build failed" >&2; exit 2; }
listed=$(ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^Total Tests: //p')
wine=$(ctest --test-dir "$build" -N -R '^WindowsProgramUnderWine' | sed -n 's/^Total Tests: //p')
if [ "${wine:-0}" -eq 0 ]; then
  echo "busy-tests: no Wine tests in $build; configure it with -DTAMRIKOV_WINDOWS_EXE=\$PWD/build-windows/tamrikov.exe" >&2
  exit 2
fi

# The busy loops and every run's temporary folder go whatever happens.
loops=()
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamrikov-busy.XXXXXX") || exit 2
stop() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null; done
  loops=()
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "$cores"); do
  ( while :; do :; done ) &
  loops+=($!)
done
echo "busy-tests: $cores busy loops; $listed tests, $runs runs with -j$cores"

failed=0
results=()
for run in $(seq "$runs"); do
  mkdir "$scratch/run-$run"
  log="$scratch/run-$run.log"
  TMPDIR="$scratch/run-$run" TEST_TMPDIR="$scratch/run-$run" \
    ctest --test-dir "$build" -j"$cores" -R "$tests" --output-on-failure 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  line=$(grep -E 'tests passed' "$log" | tail -n 1)
  results+=("run $run: ${line:-no result} (status $status)")
  [ "$status" -eq 0 ] || failed=1
  rm -rf "$scratch/run-$run"
done
printf 'busy-tests: %s\n' "${results[@]}"
if [ $failed -eq 0 ]; then echo "busy-tests: PASSED"; else echo "busy-tests: FAILED"; fi
exit $failed
