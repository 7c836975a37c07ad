// The harness's own native method: a JNI call that does nothing, the unit
// every bridge figure is compared with. Built only for the benchmark.
#include <jni.h>

extern "C" JNIEXPORT void JNICALL Java_org_orvane_net_bench_EmptyNative_empty(JNIEnv*, jclass) {}
