#!/usr/bin/env bash
# Configures and builds everything into build/ (the libraries, the jar, the
# demo, the fixtures and the tests).
#   BEXIL_BUILD_DIR   the build folder (default build/)
#   BEXIL_RUNTIMES    the runtimes to build (default mono and dotnet), e.g. BEXIL_RUNTIMES=mono
#   BEXIL_CMAKE_ARGS  more CMake options, e.g. -DBEXIL_SANITIZE=ON
#   BEXIL_BUILD_JOBS  parallel build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/runtimes.sh"
build=${BEXIL_BUILD_DIR:-$root/build}
runtimes=$(bexil_runtimes_env)
runtime_arg=()
[ -n "$runtimes" ] && runtime_arg=("-DBEXIL_RUNTIMES=${runtimes// /;}")
cmake -S "$root" -B "$build" -DBEXIL_TESTS=ON "${runtime_arg[@]}" ${BEXIL_CMAKE_ARGS:-}
cmake --build "$build" -j"${BEXIL_BUILD_JOBS:-$(nproc)}"
