#!/usr/bin/env bash
# The C# compiler's verdict on the binder's case table: the runner writes
# the cases as C# calls; the ones C# should compile must compile and, run
# on .NET 10, answer what the table expects; the ones it should refuse must
# each fail to compile, as ambiguous where the table says so.
#   csharp_check.sh DOTNET CSC REFERENCES_RSP RUNNER_DIR WORK_DIR TABLE_AND_FIXTURE_SOURCES...
set -euo pipefail
dotnet=$1 csc=$2 rsp=$3 runner=$4 work=$5
shift 5
rm -rf "$work"
mkdir -p "$work"
"$dotnet" exec "$runner/bexil-binder-cases.dll" --emit-csharp "$work"
# The cases C# compiles, with a Main that checks their answers.
"$dotnet" exec "$csc" -nologo -noconfig -nostdlib -target:exe -nowarn:CS0219 "@$rsp" \
  -out:"$work/check.dll" "$work/calls.cs" "$@"
cp "$runner/bexil-binder-cases.runtimeconfig.json" "$work/check.runtimeconfig.json"
"$dotnet" exec "$work/check.dll"
# The cases C# refuses: the compile fails, and each case has its error.
if "$dotnet" exec "$csc" -nologo -noconfig -nostdlib -target:library "@$rsp" \
     -out:"$work/errors.dll" "$work/errors.cs" "$@" > "$work/errors.txt" 2>&1; then
  echo "csharp_check: C# compiled every call the table says it refuses" >&2
  exit 1
fi
"$dotnet" exec "$runner/bexil-binder-cases.dll" --check-errors "$work/errors.txt"
