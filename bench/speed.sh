#!/usr/bin/env bash
# Speed of this tree against an earlier revision, side by side in one run:
# frames per second of the headless runner, best of five, on the programs
# that spend their time in DMA to the picture processor, in hi-colour HDMA
# and in Mode 7, and on our cartridge that repeats one 64 KB DMA into video
# RAM. The earlier revision is checked out in a git worktree under the build
# folder and built there; it is rebuilt whenever the revision moves.
#   bench/speed.sh [FRAMES] [RUNS]
# TAMRIKOV_BASE_REV names the earlier revision (default b408004), and
# TAMRIKOV_BUILD_DIR the build folder (default build).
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

# Best frames per second of RUNS runs of one runner on one program.
best_fps() {
  local runner=$1 cart=$2 best=0 line fps
  for _ in $(seq "$runs"); do
    line=$("$runner" --frames "$frames" "$cart" 2>/dev/null | tail -n 1) || { echo 0; return; }
    fps=$(sed -n 's/.*fps=\([0-9.]*\).*/\1/p' <<<"$line")
    best=$(awk -v a="$best" -v b="${fps:-0}" 'BEGIN { print (b > a) ? b : a }')
  done
  echo "$best"
}

printf '%-58s %10s %10s %7s\n' "program ($frames frames, best of $runs)" "$base_rev" "this" "speedup"
for cart in "${programs[@]}"; do
  old=$(best_fps "$base_build/tamrikov-headless" "$cart")
  new=$(best_fps "$build/tamrikov-headless" "$cart")
  name=${cart#"$roms"/}
  name=${name#"$build"/}
  printf '%-58s %10.1f %10.1f %7s\n' "$name" "$old" "$new" \
    "$(awk -v a="$old" -v b="$new" 'BEGIN { if (a > 0) printf "%.2fx", b / a; else print "-" }')"
done
