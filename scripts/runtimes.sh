# Sourced by the scripts: the runtimes to build, from the environment
# variable BEXIL_RUNTIMES ("mono", "dotnet", or both, separated by ';', ','
# or spaces). Unset: the build's own choice (its CMake cache, else both).
bexil_runtimes_env() {
  local list=${BEXIL_RUNTIMES:-}
  list=${list//[;,]/ }
  echo $list
}
