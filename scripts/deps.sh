#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
# As root it installs what is missing with apt-get; otherwise it prints the
# exact command to run and fails.
set -euo pipefail

PACKAGES=(
  g++ cmake pkg-config make
  openjdk-17-jdk-headless
  mono-runtime libmonosgen-2.0-1 libmono-corlib4.5-cil libmono-2.0-dev mono-mcs
  # The netstandard facade, which only mono-devel ships, and through it the framework
  # assemblies that real libraries reference (System.Runtime.Serialization, System.Xml.Linq, ...)
  mono-devel
  junit5
  googletest libgtest-dev
  # Maven and the plugins pom.xml pins, for offline builds from Debian's repository
  maven libmaven-clean-plugin-java libmaven-resources-plugin-java libmaven-compiler-plugin-java
  libmaven-jar-plugin-java libmaven-source-plugin-java libmaven-install-plugin-java libmaven-enforcer-plugin-java
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "bexil: these Debian packages are missing: ${missing[*]}" >&2
  echo "bexil: install them as root with:" >&2
  echo "  sudo apt-get update && sudo $install_line" >&2
  exit 1
fi
echo "bexil: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The package lists may be missing or stale on a new machine.
apt-get update -qq || apt-get update
$install_line
