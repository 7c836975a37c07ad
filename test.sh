#!/usr/bin/env bash
# Builds what is needed (installing missing packages as root), then runs the
# whole test suite through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${BEXIL_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j"${BEXIL_TEST_JOBS:-4}" "$@"
