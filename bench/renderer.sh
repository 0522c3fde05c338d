#!/usr/bin/env bash
# Renderer benchmark: frames per second of the headless runner (every frame
# drawn) over the public test programs whose picture settles, and the largest
# peak resident memory of any run (/usr/bin/time -v).
#   bench/renderer.sh [FRAMES] [RUNNER OPTION...]   e.g. --no-sound
# TAMRIKOV_BUILD_DIR chooses the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1200}"
[ $# -gt 0 ] && shift
extra=("$@")
build="${TAMRIKOV_BUILD_DIR:-build}"
roms=../shared/testroms
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target tamrikov-headless >/dev/null
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT
total_frames=0
total_seconds=0
peak_kb=0
peak_cart=
while IFS=$'\t' read -r cart kind _; do
  [ "$kind" = still ] || continue
  # The graphics co-processor's programs have a section of their own (superfx.sh).
  case "$cart" in CHIP/GSU/*) continue ;; esac
  if ! line=$(/usr/bin/time -v -o "$timing" "$build/tamrikov-headless" --frames "$frames" "${extra[@]}" \
                "$roms/$cart" 2>/dev/null | tail -n 1); then
    printf '%-70s failed\n' "$cart"
    continue
  fi
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p' "$timing")
  printf '%-70s %s rss_kb=%s\n' "$cart" "$line" "$kb"
  s=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")
  total_frames=$((total_frames + frames))
  total_seconds=$(awk -v a="$total_seconds" -v b="$s" 'BEGIN { print a + b }')
  if [ -n "$kb" ] && [ "$kb" -gt "$peak_kb" ]; then
    peak_kb=$kb
    peak_cart=$cart
  fi
done < <(tail -n +2 "$roms/manifest.tsv")
awk -v f="$total_frames" -v s="$total_seconds" -v k="$peak_kb" -v c="$peak_cart" \
  'BEGIN { if (s > 0) printf "renderer: frames=%d seconds=%.3f fps=%.1f peak_rss_kb=%d (%s)\n", f, s, f / s, k, c }'
