#!/usr/bin/env bash
# Runs every test program (the public ones and our cartridges) for FRAMES
# frames with the headless runners of two builds and compares what each
# leaves: the last picture (--png), work RAM, video RAM, sound RAM and a
# snapshot. Prints one line per program whose outputs differ, then the count
# of programs compared, of those that differ and of those whose outputs
# differ between two runs of one build (they read the host's clock); exits 1
# if any differ.
#   tools/compare-builds.sh OLD_BUILD NEW_BUILD [FRAMES]
# The cartridges of ours are taken from NEW_BUILD/carts for both runners.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1
new=$2
frames="${3:-600}"
roms=../shared/testroms
jobs="${TAMRIKOV_JOBS:-4}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Hash of everything one runner leaves after FRAMES frames of one program.
hash_one() {
  local runner=$1 cart=$2 dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  "$runner" --frames "$frames" --png "$dir/p.png" --dump-wram "$dir/w" --dump-vram "$dir/v" \
    --dump-aram "$dir/a" --save-state "$dir/s" "$cart" >/dev/null 2>&1 || echo "failed" >"$dir/failed"
  (cd "$dir" && cat $(ls) | sha256sum | cut -d' ' -f1)
  rm -rf "$dir"
}
export -f hash_one
export work frames

find "$roms" -name '*.sfc' | sort >"$work/list"
find "$new/carts" -maxdepth 1 -name '*.sfc' | sort >>"$work/list"
for side in old new; do
  runner=$([ $side = old ] && echo "$old" || echo "$new")/tamrikov-headless
  tr '\n' '\0' <"$work/list" |
    xargs -0 -P "$jobs" -I{} bash -c 'printf "%s %s\n" "$(hash_one "$0" "$1")" "$1"' "$runner" {} |
    sort -k2 >"$work/$side.txt"
done
count=$(wc -l <"$work/list")
differ=$(join -1 2 -2 2 "$work/old.txt" "$work/new.txt" | awk '$2 != $3 { print $1 }')
# A program whose outputs differ between two runs of one build reads the
# host's clock (a cartridge clock chip): it cannot be compared.
unrepeatable=()
differing=()
for cart in $differ; do
  if [ "$(hash_one "$new/tamrikov-headless" "$cart")" != "$(awk -v c="$cart" '$2 == c { print $1 }' "$work/new.txt")" ]; then
    unrepeatable+=("$cart")
  else
    differing+=("$cart")
  fi
done
for cart in "${unrepeatable[@]}"; do echo "not repeatable: $cart"; done
for cart in "${differing[@]}"; do echo "differs: $cart"; done
n=${#differing[@]}
u=${#unrepeatable[@]}
echo "programs: $count  identical: $((count - n - u))  differ: $n  not repeatable: $u"
[ "$n" -eq 0 ]
