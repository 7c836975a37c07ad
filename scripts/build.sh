#!/usr/bin/env bash
# Configures and builds everything into build/ (the library, the jar, the
# demo, the fixtures and the tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BEXIL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DBEXIL_TESTS=ON ${BEXIL_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
