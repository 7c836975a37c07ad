#!/usr/bin/env bash
# Installs bexil with `mvn -o install` into a private local repository, then
# builds a tiny project that depends on it, offline, and runs one call through
# each native library bundled in the installed jar, picked by
# -Dorg.orvane.net.runtime.
#   maven_consumer.sh SOURCE_DIR NATIVE_DIR WORK_DIR JAVA RUNTIMES (comma-separated)
set -euo pipefail
src=$1 native=$2 work=$3 java=$4 runtimes=$5
rm -rf "$work"
mkdir -p "$work"
repo=$work/repository

# From the source folder, so that Maven finds the project's .mvn/maven.config.
(cd "$src" && mvn -o -B -q -Dmaven.repo.local="$repo" -Dbexil.nativeDir="$native" \
  -Dbexil.buildDir="$work/bexil-target" install)
installed=$repo/org/orvane/bexil/2.0/bexil-2.0.jar
listing=$("$(dirname "$java")/jar" tf "$installed")

cp -r "$src/tests/maven/consumer" "$work/consumer"
(cd "$work/consumer" && mvn -o -B -q -Dmaven.repo.local="$repo" package)

# BEXIL_PRELOAD: libraries the consumer's JVM preloads first (the sanitizer build's ASan runtime and libstdc++).
preload=${LD_PRELOAD:-}
[ -n "${BEXIL_PRELOAD:-}" ] && preload="$BEXIL_PRELOAD${preload:+:$preload}"
expected='System.Math.Max(3, 7) = 7'
for runtime in ${runtimes//,/ }; do
  grep -x "native/linux-x86_64/libbexil-$runtime-2.0.so" >/dev/null <<<"$listing" \
    || { echo "maven_consumer.sh: the installed jar holds no libbexil-$runtime-2.0.so" >&2; exit 1; }
  # No library path and no -Dorg.orvane.net.library: the jar's own copy is loaded.
  out=$(cd "$work" && LD_PRELOAD="$preload" "$java" -Dorg.orvane.net.runtime="$runtime" \
    -cp "$work/consumer/target/classes:$installed" consumer.Main)
  echo "$runtime: $out"
  if ! grep -qxF "$expected" <<<"$out"; then
    echo "maven_consumer.sh: on $runtime, expected the line: $expected" >&2
    exit 1
  fi
done
