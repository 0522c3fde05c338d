#!/usr/bin/env bash
# run.sh opens the cartridge its caller named, from whatever folder it is
# started: a copy of the script in a checkout of stand-ins (no packages, no
# build; the program prints what it was given) is run from other folders.
#   run_sh_test.sh RUN_SH
set -uo pipefail
script=$1
top=$(mktemp -d "${TMPDIR:-/tmp}/run-sh.XXXXXX") || exit 1
trap 'rm -rf "$top"' EXIT
checkout=$top/checkout
mkdir -p "$checkout/scripts" "$checkout/build" "$top/bin" "$top/games/roms" "$top/games/sub"
cp "$script" "$checkout/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$top/bin/cmake"
printf '#!/bin/sh\nfor a; do printf "%%s\\n" "$a"; done\n' >"$checkout/build/tamrikov"
chmod +x "$checkout/run.sh" "$checkout/scripts/install-deps.sh" "$top/bin/cmake" "$checkout/build/tamrikov"
: >"$top/games/roms/game.sfc"
: >"$top/games/roms/my game.sfc"
export PATH=$top/bin:$PATH

failures=0
# check FOLDER EXPECTED-FIRST-ARGUMENT [RUN.SH ARGUMENT...]: run.sh started in
# FOLDER gives the program EXPECTED as its cartridge, naming an existing file.
check() {
  local folder=$1 expected=$2 got
  shift 2
  got=$(cd "$folder" && "$@" | head -n 1)
  if [ "$got" != "$expected" ] || [ ! -f "$got" ]; then
    echo "FAILED: in $folder, $* gave the program '$got', expected '$expected' (an existing file)"
    failures=$((failures + 1))
  fi
}
mkdir -p "$checkout/build/carts" && : >"$checkout/build/carts/demo.sfc"
check "$top/games/sub" "$top/games/sub/../roms/game.sfc" "$checkout/run.sh" ../roms/game.sfc
check "$top/games" "$top/games/roms/game.sfc" ../checkout/run.sh roms/game.sfc
check "$top/games" "$top/games/roms/my game.sfc" ../checkout/run.sh "roms/my game.sfc"
check "$top/games/sub" "$top/games/roms/game.sfc" "$checkout/run.sh" "$top/games/roms/game.sfc"
check "$checkout" "$checkout/build/carts/demo.sfc" ./run.sh
check "$top/games" "$checkout/build/carts/demo.sfc" ../checkout/run.sh
# The arguments after the cartridge reach the program as they stand.
rest=$(cd "$top/games" && ../checkout/run.sh roms/game.sfc one "two words" | tail -n +2)
if [ "$rest" != $'one\ntwo words' ]; then
  echo "FAILED: the arguments after the cartridge came as '$rest'"
  failures=$((failures + 1))
fi
[ $failures -eq 0 ] && echo "run.sh: every case passed"
exit $((failures > 0))
