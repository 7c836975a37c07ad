#!/usr/bin/env bash
# Builds what is needed (installing missing packages as root), then runs the
# whole test suite through CTest, against each runtime's library.
#   BEXIL_RUNTIMES=mono ./test.sh     one runtime only (see scripts/build.sh for the rest)
#   BEXIL_TEST_JOBS=N                  tests at once (default 4)
#   ./test.sh -R junit.mono.Handles    CTest's own options pass through
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${BEXIL_BUILD_DIR:-$root/build}
cd "$build"
ctest --output-on-failure -j"${BEXIL_TEST_JOBS:-4}" "$@"
