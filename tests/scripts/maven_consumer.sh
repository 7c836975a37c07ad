#!/usr/bin/env bash
# Installs bexil with `mvn -o install` into a private local repository, then
# builds the README's consumer project (tests/maven/consumer, whose pom and
# Main the README shows verbatim) offline against it: its build restores
# Microsoft.Data.Sqlite and NodaTime through the jar, and its Main calls both
# through each native library bundled in the installed jar, picked by
# -Dorg.orvane.net.runtime.
#   maven_consumer.sh SOURCE_DIR NATIVE_DIR WORK_DIR JAVA RUNTIMES (comma-separated) NUGET_PACKAGES
set -euo pipefail
src=$1 native=$2 work=$3 java=$4 runtimes=$5 nuget_packages=$6

# The README shows the consumer's files as they are: each must be there, verbatim, as a fenced block.
for file in pom.xml src/main/java/consumer/Main.java; do
  if ! "$(dirname "$0")/readme_shows.sh" "$src/README.md" "$src/tests/maven/consumer/$file"; then
    echo "maven_consumer.sh: README.md does not show tests/maven/consumer/$file as it is" >&2
    exit 1
  fi
done
rm -rf "$work"
mkdir -p "$work"
repo=$work/repository

# From the source folder, so that Maven finds the project's .mvn/maven.config.
(cd "$src" && mvn -o -B -q -Dmaven.repo.local="$repo" -Dbexil.nativeDir="$native" \
  -Dbexil.buildDir="$work/bexil-target" install)
installed=$repo/org/orvane/bexil/2.0/bexil-2.0.jar
listing=$("$(dirname "$java")/jar" tf "$installed")
# The Maven jar's manifest names the command line, as the CMake jar's does.
"$java" -jar "$installed" --help | grep -q '^usage: java -jar bexil-2.0.jar restore' \
  || { echo "maven_consumer.sh: java -jar on the installed jar printed no usage" >&2; exit 1; }

cp -r "$src/tests/maven/consumer" "$work/consumer"
# The build's own NuGet folder, so the restore step downloads nothing into ~/.nuget.
(cd "$work/consumer" && NUGET_PACKAGES="$nuget_packages" mvn -o -B -q -Dmaven.repo.local="$repo" package)

# BEXIL_PRELOAD: libraries the consumer's JVM preloads first (the sanitizer build's ASan runtime and libstdc++).
preload=${LD_PRELOAD:-}
[ -n "${BEXIL_PRELOAD:-}" ] && preload="$BEXIL_PRELOAD${preload:+:$preload}"
expected='2024-03-31T03:30:00 Europe/Paris (+02)'
for runtime in ${runtimes//,/ }; do
  grep -x "native/linux-x86_64/libbexil-$runtime-2.0.so" >/dev/null <<<"$listing" \
    || { echo "maven_consumer.sh: the installed jar holds no libbexil-$runtime-2.0.so" >&2; exit 1; }
  # No library path and no -Dorg.orvane.net.library: the jar's own copy is loaded.
  # From the project's folder, where Main finds target/net.
  out=$(cd "$work/consumer" && LD_PRELOAD="$preload" "$java" -Dorg.orvane.net.runtime="$runtime" \
    -cp "$work/consumer/target/classes:$installed" consumer.Main)
  echo "$runtime: $out"
  if ! grep -qxF "$expected" <<<"$out" || ! grep -qx 'SQLite 3\.[0-9.]*' <<<"$out"; then
    echo "maven_consumer.sh: on $runtime, expected the lines 'SQLite 3.x' and '$expected'" >&2
    exit 1
  fi
done
