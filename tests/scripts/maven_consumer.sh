#!/usr/bin/env bash
# Installs bexil with `mvn -o install` into a private local repository, then
# builds a tiny project that depends on it, offline, and runs one call through
# the native library bundled in the installed jar.
#   maven_consumer.sh SOURCE_DIR NATIVE_DIR WORK_DIR JAVA
set -euo pipefail
src=$1 native=$2 work=$3 java=$4
rm -rf "$work"
mkdir -p "$work"
repo=$work/repository

# From the source folder, so that Maven finds the project's .mvn/maven.config.
(cd "$src" && mvn -o -B -q -Dmaven.repo.local="$repo" -Dbexil.nativeDir="$native" \
  -Dbexil.buildDir="$work/bexil-target" install)
installed=$repo/org/orvane/bexil/2.0/bexil-2.0.jar
"$(dirname "$java")/jar" tf "$installed" | grep -x 'native/linux-x86_64/libbexil-mono-2.0.so' >/dev/null \
  || { echo "maven_consumer.sh: the installed jar holds no native library" >&2; exit 1; }

cp -r "$src/tests/maven/consumer" "$work/consumer"
(cd "$work/consumer" && mvn -o -B -q -Dmaven.repo.local="$repo" package)

# No library path and no -Dorg.orvane.net.library: the jar's own copy is loaded.
# BEXIL_PRELOAD: a library the consumer's JVM preloads first (the sanitizer build's ASan runtime).
preload=${LD_PRELOAD:-}
[ -n "${BEXIL_PRELOAD:-}" ] && preload="$BEXIL_PRELOAD${preload:+:$preload}"
out=$(cd "$work" && LD_PRELOAD="$preload" "$java" -cp "$work/consumer/target/classes:$installed" consumer.Main)
echo "$out"
expected='System.Math.Max(3, 7) = 7'
if ! grep -qxF "$expected" <<<"$out"; then
  echo "maven_consumer.sh: expected the line: $expected" >&2
  exit 1
fi
