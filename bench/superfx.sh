#!/usr/bin/env bash
# SuperFX benchmark: frames per second of the headless runner over the GSU
# test programs and over the project's cartridge whose GSU never stops (it
# spends the whole instruction budget of every line), with the chosen core;
# then both cores side by side on one GSU loop, without the rest of the
# machine (their line budgets differ, so the frame rates above compare
# machines, not cores).
#   bench/superfx.sh [FRAMES] [CORE]   CORE: portable (default) or fast
# TAMRIKOV_BUILD_DIR chooses the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1200}"
core="${2:-portable}"
build="${TAMRIKOV_BUILD_DIR:-build}"
roms=../shared/testroms
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tamrikov-headless cart_superfx_host superfx_cores_bench >/dev/null
total_frames=0
total_seconds=0
while IFS=$'\t' read -r cart kind _; do
  case "$cart" in CHIP/GSU/*) ;; *) continue ;; esac
  [ "$kind" = nopicture ] && continue
  if ! line=$("$build/tamrikov-headless" --frames "$frames" --superfx-core "$core" "$roms/$cart" 2>/dev/null |
              tail -n 1); then
    printf '%-70s failed\n' "$cart"
    continue
  fi
  printf '%-70s %s\n' "$cart" "$line"
  s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
  total_frames=$((total_frames + frames))
  total_seconds=$(awk -v a="$total_seconds" -v b="$s" 'BEGIN { print a + b }')
done < <(tail -n +2 "$roms/manifest.tsv")
line=$("$build/tamrikov-headless" --frames "$frames" --superfx-core "$core" "$build/carts/superfx_host.sfc" | tail -n 1)
printf '%-70s %s\n' "superfx_host.sfc (the GSU never stops)" "$line"
awk -v f="$total_frames" -v s="$total_seconds" -v c="$core" \
  'BEGIN { if (s > 0) printf "superfx (%s): frames=%d seconds=%.3f fps=%.1f\n", c, f, s, f / s }'
"$build/bench/superfx_cores_bench"
