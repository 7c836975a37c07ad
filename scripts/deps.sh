#!/usr/bin/env bash
# Makes sure what the build and the tests need is installed: Debian's
# packages, for the chosen runtimes (BEXIL_RUNTIMES, default mono and dotnet),
# and the .NET SDK for the dotnet backend. As root it installs the missing
# packages with apt-get; otherwise it prints the exact command to run and fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/runtimes.sh"
runtimes=$(bexil_runtimes_env)
[ -n "$runtimes" ] || runtimes="mono dotnet"

PACKAGES=(
  g++ cmake pkg-config make
  openjdk-17-jdk-headless
  junit5
  googletest libgtest-dev
  # Maven and the plugins pom.xml pins, for offline builds from Debian's repository
  maven libmaven-clean-plugin-java libmaven-resources-plugin-java libmaven-compiler-plugin-java
  libmaven-jar-plugin-java libmaven-source-plugin-java libmaven-install-plugin-java libmaven-enforcer-plugin-java
  libbsh-java
  # the exec plugin, with which the README's consumer pom runs the NuGet restore
  libexec-maven-plugin-java
)
for runtime in $runtimes; do
  case "$runtime" in
    # Mono 6.8: the runtime, its headers for the build, mcs for the managed code
    # and mono-devel: the netstandard facade, which only it ships, and through it the framework
    # assemblies that real libraries reference (System.Runtime.Serialization, System.Xml.Linq, ...)
    mono) PACKAGES+=(mono-runtime libmonosgen-2.0-1 libmono-corlib4.5-cil libmono-2.0-dev mono-mcs mono-devel) ;;
    # .NET: the SDK is not a Debian package (checked below); ICU for its globalization
    dotnet) PACKAGES+=(libicu72) ;;
    *) echo "bexil: BEXIL_RUNTIMES names '$runtime': the runtimes are mono and dotnet" >&2; exit 1 ;;
  esac
done

# The .NET SDK is not a Debian package. The tests need it for their NuGet
# libraries; the dotnet backend needs the .NET 10 SDK (its compiler, its host
# pack's libnethost, and the runtime the tests run on).
sdk_needed="a .NET SDK" sdk_version='[0-9]'
if [[ " $runtimes " == *" dotnet "* ]]; then sdk_needed="the .NET 10 SDK" sdk_version='10\.'; fi
if ! command -v dotnet >/dev/null || ! dotnet --list-sdks 2>/dev/null | grep -q "^$sdk_version"; then
  echo "bexil: the build needs $sdk_needed as 'dotnet' on PATH (not a Debian package):" >&2
  echo "  see https://learn.microsoft.com/dotnet/core/install/linux-debian" >&2
  if [[ " $runtimes " == *" dotnet "* ]]; then
    echo "  or build without the dotnet backend: BEXIL_RUNTIMES=mono $0" >&2
  fi
  exit 1
fi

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
