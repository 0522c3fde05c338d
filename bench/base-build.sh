#!/usr/bin/env bash
# Builds the headless runner of an earlier revision in a git worktree under
# the build folder and prints the folder it was built in. The worktree is
# moved to the revision (and the runner rebuilt) whenever the revision's
# commit differs from the one it holds.
#   bench/base-build.sh BUILD_DIR REVISION
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
rev=$2
commit=$(git rev-parse --verify "$rev^{commit}")
src="$build/base-src"
out="$build/base-build"
mkdir -p "$build"
if [ ! -e "$src/.git" ]; then
  git worktree prune
  git worktree add --detach "$src" "$commit" >/dev/null 2>&1
elif [ "$(git -C "$src" rev-parse HEAD)" != "$commit" ]; then
  git -C "$src" checkout --detach --quiet "$commit"
fi
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" --target tamrikov-headless -j6 >/dev/null
echo "$out"
