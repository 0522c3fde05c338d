#!/usr/bin/env bash
# Builds the desktop program (Release) and opens it on the given cartridge,
# or on the project's own demo cartridge when none is given.
set -euo pipefail
# A cartridge named from the caller's folder is made absolute before the
# build moves into the checkout.
rom=""
if [ $# -gt 0 ]; then
  case $1 in
    "") ;;
    /*) rom=$1 ;;
    *) rom=$PWD/$1 ;;
  esac
  shift
fi
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target tamrikov cartridges
exec build/tamrikov "${rom:-$PWD/build/carts/demo.sfc}" "$@"
