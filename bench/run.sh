#!/usr/bin/env bash
# Frames per second of the headless runner over a set of cartridges.
#   bench/run.sh [FRAMES] [CARTRIDGE...]
# Without cartridges it runs the demo and a few of the public test programs.
#   bench/run.sh renderer [FRAMES] [RUNNER OPTION...]   the renderer's section
#   bench/run.sh window [SECONDS] [CARTRIDGE]   the desktop program's share of
#     one core at the game's frame rate in its window on a virtual X display
#   bench/run.sh superfx [FRAMES] [CORE]   the SuperFX test programs
#   bench/run.sh filters [FRAMES]   the screen filters, ms per frame
#   bench/run.sh speed [FRAMES] [RUNS]   this tree against an earlier revision
#     (TAMRIKOV_BASE_REV, default b408004) on the DMA-bound, hi-colour and
#     Mode 7 programs, best of RUNS (5)
# TAMRIKOV_BUILD_DIR chooses the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = renderer ]; then shift; exec bench/renderer.sh "$@"; fi
if [ "${1:-}" = window ]; then
  shift
  build="${TAMRIKOV_BUILD_DIR:-build}"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target tamrikov window_bench cartridges >/dev/null
  exec "$build/bench/window_bench" "$build/tamrikov" "${2:-$build/carts/demo.sfc}" "${1:-10}"
fi
if [ "${1:-}" = superfx ]; then shift; exec bench/superfx.sh "$@"; fi
if [ "${1:-}" = filters ]; then shift; exec bench/filters.sh "$@"; fi
if [ "${1:-}" = speed ]; then shift; exec bench/speed.sh "$@"; fi
frames="${1:-1200}"
[ $# -gt 0 ] && shift
build="${TAMRIKOV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tamrikov-headless cartridges >/dev/null
carts=("$@")
if [ ${#carts[@]} -eq 0 ]; then
  carts=("$build/carts/demo.sfc"
         ../shared/testroms/CPUTest/CPU/ADC/CPUADC.sfc
         ../shared/testroms/BANK/LoROMFastROM/BANKLoROMFastROM.sfc
         ../shared/testroms/BANK/HiROMSlowROM/BANKHiROMSlowROM.sfc)
fi
total_frames=0
total_seconds=0
for cart in "${carts[@]}"; do
  if ! line=$("$build/tamrikov-headless" --frames "$frames" "$cart" 2>/dev/null | tail -n 1); then
    printf '%-60s failed\n' "$cart"
    continue
  fi
  printf '%-60s %s\n' "$cart" "$line"
  s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
  total_frames=$((total_frames + frames))
  total_seconds=$(awk -v a="$total_seconds" -v b="$s" 'BEGIN { print a + b }')
done
awk -v f="$total_frames" -v s="$total_seconds" \
  'BEGIN { if (s > 0) printf "all: frames=%d seconds=%.3f fps=%.1f\n", f, s, f / s }'
