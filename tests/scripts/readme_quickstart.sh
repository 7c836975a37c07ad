#!/usr/bin/env bash
# Follows the README's first screen as a new user would: its Quickstart.java
# (tests/readme/Quickstart.java, shown verbatim) and the java command lines of
# its first sh block, run as written from a folder where build/dist is this
# build's dist folder. Each run must print the two results the README shows.
#   readme_quickstart.sh SOURCE_DIR DIST_DIR WORK_DIR JAVA RUNTIMES (comma-separated) NUGET_PACKAGES
set -euo pipefail
src=$1 dist=$2 work=$3 java=$4 runtimes=$5 nuget_packages=$6
readme=$src/README.md

if ! "$(dirname "$0")/readme_shows.sh" "$src/README.md" "$src/tests/readme/Quickstart.java"; then
  echo "readme_quickstart.sh: README.md does not show tests/readme/Quickstart.java as it is" >&2
  exit 1
fi
# The java lines of the first sh block after the "Quick start" heading, comments dropped.
mapfile -t commands < <(awk '
    /^## Quick start/ { section = 1; next }
    section && /^```sh/ { inside = 1; next }
    inside && /^```/ { exit }
    inside && /^java / { sub(/[ \t]+#.*$/, ""); print }' "$readme")
restores=0 runs=0
for command in "${commands[@]}"; do
  case $command in *" restore "*) restores=$((restores + 1)) ;; *Quickstart.java*) runs=$((runs + 1)) ;; esac
done
if [ "$restores" -ne 1 ] || [ "$runs" -lt 2 ]; then
  echo "readme_quickstart.sh: the Quick start's sh block should hold one restore line and a run line per runtime; found:" >&2
  printf '  %s\n' "${commands[@]}" >&2
  exit 1
fi

rm -rf "$work"
mkdir -p "$work/build"
ln -s "$dist" "$work/build/dist"
cp "$src/tests/readme/Quickstart.java" "$work/"
preload=${LD_PRELOAD:-}
[ -n "${BEXIL_PRELOAD:-}" ] && preload="$BEXIL_PRELOAD${preload:+:$preload}"
expected=$'2024-03-31T03:30:00 Europe/Paris (+02)\n2 cities, 2624900 people'
for command in "${commands[@]}"; do
  read -ra words <<<"$command"
  words[0]=$java
  case $command in
    *" restore "*)
      # The build's own NuGet folder, so nothing is downloaded.
      (cd "$work" && NUGET_PACKAGES="$nuget_packages" "${words[@]}" --quiet) ;;
    *)
      runtime=mono
      [[ $command =~ -Dorg\.orvane\.net\.runtime=([a-z]+) ]] && runtime=${BASH_REMATCH[1]}
      if [[ ",$runtimes," != *",$runtime,"* ]]; then echo "$runtime: not built, skipped"; continue; fi
      out=$(cd "$work" && LD_PRELOAD="$preload" "${words[@]}")
      echo "$runtime: $out"
      if [ "$out" != "$expected" ]; then
        echo "readme_quickstart.sh: on $runtime, \`$command\` printed the above, not:" >&2
        echo "$expected" >&2
        exit 1
      fi ;;
  esac
done
