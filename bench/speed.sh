#!/usr/bin/env bash
# Speed of this tree against an earlier revision, side by side in one run:
# frames per second of the headless runner, best of five, on the programs
# that spend their time in DMA to the picture processor, in hi-colour HDMA
# and in Mode 7, and on our cartridge that repeats one 64 KB DMA into video
# RAM. The earlier revision is checked out in a git worktree under the build
# folder and built there; it is rebuilt whenever the revision moves.
#   bench/speed.sh [FRAMES] [RUNS]
# TAMRIKOV_BASE_REV names the earlier revision (default b408004), and
# TAMRIKOV_BUILD_DIR the build folder (default build). TAMRIKOV_SPEED_CALLGRIND
# set to a number of frames adds each build's instructions per frame over that
# many frames, counted by valgrind's callgrind.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1200}"
runs="${2:-5}"
build="${TAMRIKOV_BUILD_DIR:-build}"
base_rev="${TAMRIKOV_BASE_REV:-b408004}"
roms=../shared/testroms

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tamrikov-headless cart_dma_vram64k >/dev/null
base_build=$(bench/base-build.sh "$build" "$base_rev")

programs=()
for p in "$roms"/CHIP/GSU/*BPP/FillPoly/*/*.sfc "$roms"/CHIP/GSU/*BPP/PlotLine/*/*.sfc \
         "$roms"/PPU/HDMA/HiColor*/*.sfc "$roms"/PPU/HDMA/HiColor*/TEST/*.sfc \
         "$roms"/PlotPixel/Mode7/PlotPixelMode7.sfc "$roms"/PPU/Mode7/RotZoom/RotZoom.sfc \
         "$roms"/PPU/Mode7/Perspective/Perspective.sfc "$roms"/PPU/Mode7/StarWars/StarWars.sfc \
         "$roms"/PPU/HDMA/Mode7HDMA/Mode7HDMA.sfc "$build/carts/dma_vram64k.sfc"; do
  [ -f "$p" ] && programs+=("$p")
done

# Frames per second of one run of a runner on a program (0 when it fails).
fps_of() {
  local line
  line=$("$1" --frames "$frames" "$2" 2>/dev/null | tail -n 1) || { echo 0; return; }
  sed -n 's/.*fps=\([0-9.]*\).*/\1/p' <<<"$line"
}

# Instructions per frame of one runner on one program, counted by callgrind
# (steady on a busy machine, unlike the clock).
instructions_per_frame() {
  local out total
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$1" --frames "$count_frames" "$2" >/dev/null 2>&1 || true
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$out")
  rm -f "$out"
  awk -v t="${total:-0}" -v f="$count_frames" 'BEGIN { printf "%.0f", t / f }'
}

count_frames="${TAMRIKOV_SPEED_CALLGRIND:-0}"
header=$(printf '%-58s %10s %10s %7s' "program ($frames frames, best of $runs)" "$base_rev" "this" "speedup")
[ "$count_frames" -gt 0 ] && header+=$(printf ' %12s %12s %7s' "instr/frame" "instr/frame" "ratio")
echo "$header"
for cart in "${programs[@]}"; do
  # The two builds in turn, so both see the same load on a shared machine.
  old=0
  new=0
  for _ in $(seq "$runs"); do
    old=$(awk -v a="$old" -v b="$(fps_of "$base_build/tamrikov-headless" "$cart")" 'BEGIN { print (b > a) ? b : a }')
    new=$(awk -v a="$new" -v b="$(fps_of "$build/tamrikov-headless" "$cart")" 'BEGIN { print (b > a) ? b : a }')
  done
  name=${cart#"$roms"/}
  name=${name#"$build"/}
  row=$(printf '%-58s %10.1f %10.1f %7s' "$name" "$old" "$new" \
    "$(awk -v a="$old" -v b="$new" 'BEGIN { if (a > 0) printf "%.2fx", b / a; else print "-" }')")
  if [ "$count_frames" -gt 0 ]; then
    counted=$(mktemp)
    instructions_per_frame "$base_build/tamrikov-headless" "$cart" >"$counted" &
    ni=$(instructions_per_frame "$build/tamrikov-headless" "$cart")
    wait
    oi=$(cat "$counted")
    rm -f "$counted"
    row+=$(printf ' %12s %12s %7s' "$oi" "$ni" \
      "$(awk -v a="$oi" -v b="$ni" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')")
  fi
  echo "$row"
done
