#!/usr/bin/env bash
# Builds and runs every test twice: a release build and a build with
# AddressSanitizer + UndefinedBehaviorSanitizer. Ends with one summary line.
#   ./test.sh            both builds
#   ./test.sh --release  release build only (quicker while working)
set -uo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh || { echo "SUMMARY: FAILED (could not install packages)"; exit 1; }
jobs=${TAMRIKOV_JOBS:-$(nproc)}
# Tests write only under a temporary folder of this run's own, removed at the end.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/tamrikov-test.XXXXXX") || { echo "SUMMARY: FAILED (no temporary folder)"; exit 1; }
export TMPDIR TEST_TMPDIR=$TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
builds=(release asan)
[ "${1:-}" = "--release" ] && builds=(release)
status=0
summary=""
# The Windows program, cross-built first; the release build runs it under Wine.
windows_exe=""
if ./scripts/build-windows.sh build-windows >"$TMPDIR/build-windows.log" 2>&1; then
  windows_exe=$PWD/build-windows/tamrikov.exe
  summary+=" windows: built;"
else
  tail -n 40 "$TMPDIR/build-windows.log"; summary+=" windows: build failed;"; status=1
fi
for b in "${builds[@]}"; do
  case $b in
    release) dir=build;      flags=(-DCMAKE_BUILD_TYPE=Release -DTAMRIKOV_WINDOWS_EXE="$windows_exe") ;;
    asan)    dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIKOV_SANITIZE=ON -DTAMRIKOV_WINDOWS_EXE=) ;;
  esac
  if ! cmake -S . -B "$dir" -G Ninja -DTAMRIKOV_WERROR=ON "${flags[@]}" >/dev/null ||
     ! cmake --build "$dir" -j"$jobs"; then
    summary+=" $b: build failed;"; status=1; continue
  fi
  log="$dir/ctest.log"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  summary+=" $b: $(grep -E 'tests passed' "$log" | tail -n 1)"
  failed_tests=$(sed -n '/The following tests FAILED:/,$p' "$log" | sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+).*/\1/p')
  if [ -n "$failed_tests" ]; then
    summary+=" (failed: $(echo $failed_tests))"
    # Each failure's own output again at the end, where a short log still shows it.
    for t in $failed_tests; do
      echo "---- $b: $t"
      awk -v t="$t" '
        $0 ~ ("Test +#[0-9]+: " t " ") && /\*\*\*/ { on = 1; next }
        on && (/^ *[0-9]+\/[0-9]+ Test +#/ || /^ *Start +[0-9]+:/) { on = 0 }
        on { print }' "$log" >"$TMPDIR/failure.txt"
      # The failures themselves when gtest or a sanitizer named them, else the end.
      grep -B1 -A12 -E ': Failure$|ERROR: |runtime error' "$TMPDIR/failure.txt" | head -n 80 | grep . ||
        tail -n 50 "$TMPDIR/failure.txt"
    done >>"$TMPDIR/failures.txt"
  fi
  summary+=";"
done
# The sound output's and the audio tracks' threads under ThreadSanitizer:
# their own tests only.
if [ "${1:-}" != "--release" ]; then
  if cmake -S . -B build-tsan -G Ninja -DTAMRIKOV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMRIKOV_TSAN=ON >/dev/null &&
     cmake --build build-tsan -j"$jobs" --target sound_output_tests tracks_tests; then
    if TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/frontend/sound_output_tests >build-tsan/tsan.log 2>&1 &&
       TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tests/tracks/tracks_tests >>build-tsan/tsan.log 2>&1; then
      summary+=" tsan: ok;"
    else
      tail -n 60 build-tsan/tsan.log; summary+=" tsan: FAILED;"; status=1
    fi
  else
    summary+=" tsan: build failed;"; status=1
  fi
fi
# Fuzz targets: built with clang and run briefly over their seed corpora.
if [ "${1:-}" != "--release" ] && [ -f fuzz/CMakeLists.txt ]; then
  if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       -DTAMRIKOV_FUZZ=ON >/dev/null && cmake --build build-fuzz -j"$jobs" --target fuzzers; then
    fuzz_ok=1
    # The targets run side by side, at most $jobs at once; each keeps its own
    # corpus copy, log and temporary folder.
    run_fuzzer() {
      local f=$1 name corpus
      name=$(basename "$f"); corpus="fuzz/corpus/${name#fuzz_}"
      mkdir -p "build-fuzz/corpus-$name"
      # Undefined behaviour stops a target (the build does not recover
      # from it); its log shows where.
      UBSAN_OPTIONS=print_stacktrace=1 \
        "$f" -runs=20000 -max_total_time=60 -timeout=10 "build-fuzz/corpus-$name" "$corpus" \
        >"build-fuzz/$name.log" 2>&1 || touch "build-fuzz/$name.failed"
    }
    rm -f build-fuzz/*.failed
    running=0
    for f in build-fuzz/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      run_fuzzer "$f" &
      running=$((running + 1))
      if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
    done
    wait
    for failed in build-fuzz/*.failed; do
      [ -e "$failed" ] || continue
      name=$(basename "$failed" .failed)
      echo "fuzzer $name failed:"; tail -n 30 "build-fuzz/$name.log"; fuzz_ok=0; status=1
    done
    summary+=" fuzz: $([ $fuzz_ok -eq 1 ] && echo ok || echo FAILED);"
  else
    summary+=" fuzz: build failed;"; status=1
  fi
fi
[ -f "$TMPDIR/failures.txt" ] && cat "$TMPDIR/failures.txt"
if [ $status -eq 0 ]; then echo "SUMMARY: PASSED —$summary"; else echo "SUMMARY: FAILED —$summary"; fi
exit $status
