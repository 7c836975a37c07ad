#!/usr/bin/env bash
# Installs what is missing (as root), builds everything, then runs the demo.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${BEXIL_BUILD_DIR:-$root/build}
echo
echo "== demo =="
java -cp "$build/dist/bexil-2.0.jar:$build/demo" Demo "$build/demo/Calculator.dll"
echo
echo "built: $build/dist/libbexil-mono-2.0.so, $build/dist/bexil-2.0.jar and its javadoc, $build/dist/javadoc/"
echo "for Maven: mvn -o install (after this build) installs org.orvane:bexil:2.0 into the local repository"
