#!/usr/bin/env bash
# Builds the desktop program (Release) and opens it on the given cartridge,
# or on the project's own demo cartridge when none is given.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target tamrikov cartridges
rom="${1:-build/carts/demo.sfc}"
[ $# -gt 0 ] && shift
exec build/tamrikov "$rom" "$@"
