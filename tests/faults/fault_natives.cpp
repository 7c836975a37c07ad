// A tiny JNI library of the test suite's own: native faults that the JVM
// treats as its crash (an illegal instruction, a write to address 8, a
// signal raised on the thread), for the fault tests.
#include <jni.h>
#include <signal.h>

extern "C" {

JNIEXPORT void JNICALL Java_org_orvane_net_host_NativeFaults_illegalInstruction(JNIEnv*, jclass) {
    __builtin_trap(); // ud2: SIGILL
}

JNIEXPORT void JNICALL Java_org_orvane_net_host_NativeFaults_writeToAddress8(JNIEnv*, jclass) {
    *reinterpret_cast<volatile long*>(8) = 42;
}

JNIEXPORT void JNICALL Java_org_orvane_net_host_NativeFaults_raise(JNIEnv*, jclass, jint sig) { raise(sig); }

} // extern "C"
