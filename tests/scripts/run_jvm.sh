#!/usr/bin/env bash
# Runs a JVM for the test suite: run_jvm.sh MODE java ARGS...
#   plain       as it is
#   xcheck      (the caller passes -Xcheck:jni) fails on any JNI warning
#   jsig:PATH   with the JDK's libjsig.so at PATH preloaded, and as xcheck
#   BEXIL_PRELOAD   (environment) libraries preloaded first, colon-separated, e.g. the ASan runtime
set -u
mode=$1; shift
if [ -n "${BEXIL_PRELOAD:-}" ]; then
  export LD_PRELOAD="$BEXIL_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}"
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
case "$mode" in
  plain) "$@" 2>&1 | tee "$out"; rc=${PIPESTATUS[0]} ;;
  xcheck) "$@" 2>&1 | tee "$out"; rc=${PIPESTATUS[0]} ;;
  jsig:*) LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}${mode#jsig:}" "$@" 2>&1 | tee "$out"; rc=${PIPESTATUS[0]} ;;
  *) echo "run_jvm.sh: unknown mode $mode" >&2; exit 2 ;;
esac
if [ "$mode" != plain ]; then
  # JNI misuse is a bug even when the tests pass.
  if grep -E -n 'WARNING in native method|FATAL ERROR in native method' "$out" >&2; then
    echo "run_jvm.sh: -Xcheck:jni reported the lines above" >&2
    [ "$rc" = 0 ] && rc=1
  fi
fi
exit "$rc"
