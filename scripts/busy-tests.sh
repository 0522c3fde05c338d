#!/usr/bin/env bash
# The tests that watch a window, a picture, a file or a process on a machine
# whose every core is busy: the window, dialog, joystick, sound-output and
# Wine tests run with ctest -j$(nproc), three times in a row, while nproc
# busy loops (and, when asked, a build) run beside them. Exits non-zero when
# a run fails.
#   scripts/busy-tests.sh [build folder]     (default: build)
# The folder is a release build configured with
# -DTAMRIKOV_WINDOWS_EXE=$PWD/build-windows/tamrikov.exe (see test.sh), so the
# Wine tests are there. Settings:
#   TAMRIKOV_BUSY_RUNS   another number of runs
#   TAMRIKOV_BUSY_LOOPS  another number of busy loops (twice nproc is heavier)
#   TAMRIKOV_BUSY_BUILD  1: a build of the whole project beside them too, in a
#                        fresh folder of its own, cleaned and built again with
#                        -j$(nproc) for as long as the runs go, as other builds
#                        on the same machine would
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${TAMRIKOV_BUSY_RUNS:-3}
cores=$(nproc)
busy=${TAMRIKOV_BUSY_LOOPS:-$cores}
parallel=${TAMRIKOV_BUSY_BUILD:-0}
tests='^(WindowOnXvfb|GuiOnXvfb|DialogsOnXvfb|SdlJoystick|SoundOutput|WindowsProgramUnderWine|WindowsProgramResources)'

[ -f "$build/CTestTestfile.cmake" ] || { echo "busy-tests: $build is not a configured build" >&2; exit 2; }
cmake --build "$build" -j"$cores" || { echo "busy-tests: the build failed" >&2; exit 2; }
listed=$(ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^Total Tests: //p')
wine=$(ctest --test-dir "$build" -N -R '^WindowsProgramUnderWine' | sed -n 's/^Total Tests: //p')
if [ "${wine:-0}" -eq 0 ]; then
  echo "busy-tests: no Wine tests in $build; configure it with -DTAMRIKOV_WINDOWS_EXE=\$PWD/build-windows/tamrikov.exe" >&2
  exit 2
fi

# The busy loops, the build beside them and every run's temporary folder go
# whatever happens. The build runs in a process group of its own, so its
# compilers go with it.
loops=()
builder=
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tamrikov-busy.XXXXXX") || exit 2
stop() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null; done
  loops=()
  if [ -n "$builder" ]; then
    kill -- "-$builder" 2>/dev/null
    wait "$builder" 2>/dev/null
    builder=
  fi
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq "$busy"); do
  ( while :; do :; done ) &
  loops+=($!)
done
beside="$busy busy loops"
if [ "$parallel" = 1 ]; then
  setsid bash -c 'cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$1.log" 2>&1 || exit
    while :; do
      cmake --build "$1" -j"$2" >>"$1.log" 2>&1
      cmake --build "$1" --target clean >>"$1.log" 2>&1
    done' busy-build "$scratch/build" "$cores" &
  builder=$!
  beside+=" and a build with -j$cores"
fi
echo "busy-tests: $beside; $listed tests, $runs runs with -j$cores"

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
