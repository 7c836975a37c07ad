#!/usr/bin/env bash
# The library exports the sixteen entry points of org.orvane.net.Object and nothing else.
set -eu
lib=$1
expected="accessGenericNativeProperty accessNativeProperty createInstanceLib createInstanceLibName
createInstanceLibNameArgs deleteHelper initHelper invokeForString invokeGenericNative invokeNative
invokeStaticGenericNative invokeStaticNative loadAssmbly loadAssmblyByName mutateNativeProperty nativeString"
want=$(for m in $expected; do echo "Java_org_orvane_net_Object_$m"; done | sort)
have=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbVvRrGgSsUuiI]$/ {print $3}' | sort)
if [ "$want" != "$have" ]; then
  echo "export table differs from the sixteen entry points:"
  diff <(echo "$want") <(echo "$have") || true
  exit 1
fi
if nm -D --defined-only "$lib" | grep -q -E 'JNI_OnLoad|JNI_OnUnload'; then
  echo "the library must have no JNI load or unload hook"; exit 1
fi
echo "exports: the sixteen entry points and nothing else"
