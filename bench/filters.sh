#!/usr/bin/env bash
# Screen filter benchmark: milliseconds per frame of every filter type, 16
# and 32-bit output, plain kernels beside the line routines.
#   bench/filters.sh [FRAMES]
# TAMRIKOV_BUILD_DIR chooses the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TAMRIKOV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target filters_bench >/dev/null
exec "$build/bench/filters_bench" "${1:-60}"
