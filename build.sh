#!/usr/bin/env bash
# Installs what is missing (as root), builds everything, then runs the demo on
# each runtime of the build. BEXIL_RUNTIMES=mono (or dotnet) builds one only.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build=${BEXIL_BUILD_DIR:-$root/build}
runtimes=$(sed -n 's/^BEXIL_RUNTIMES:[A-Z]*=//p' "$build/CMakeCache.txt")
# A sanitizer build's library needs the ASan runtime loaded before the JVM.
demo_env=()
if [ -f "$build/sanitized-jvm.env" ]; then mapfile -t demo_env < "$build/sanitized-jvm.env"; fi
for runtime in ${runtimes//;/ }; do
  echo
  echo "== demo on $runtime (-Dorg.orvane.net.runtime=$runtime, the jar's libbexil-$runtime-2.0.so) =="
  env ${demo_env[@]+"${demo_env[@]}"} java -Dorg.orvane.net.runtime="$runtime" -cp "$build/dist/bexil-2.0.jar:$build/demo" Demo "$build/demo/Calculator.dll"
done
echo
echo "built: $(for r in ${runtimes//;/ }; do printf '%s, ' "$build/dist/libbexil-$r-2.0.so"; done)$build/dist/bexil-2.0.jar and its javadoc, $build/dist/javadoc/"
echo "for Maven: mvn -o install (after this build) installs org.orvane:bexil:2.0 into the local repository"
