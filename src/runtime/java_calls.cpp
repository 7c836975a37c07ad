/*
 * Keeps one process-wide table that starts with do-nothing stubs, so its pointers are callable
 * before setJavaCalls copies over it.
 */
#include "runtime/java_calls.h"

namespace bexil::rt {

namespace {

int32_t noCall(void*, void*, int32_t, void**) { return 1; }
void noRelease(void*) {}
int64_t noHandle() { return 0; }

JavaCalls CALLS{&noCall, &noRelease, &noHandle};

} // namespace

void setJavaCalls(const JavaCalls& calls) { CALLS = calls; }
const JavaCalls& javaCalls() { return CALLS; }

} // namespace bexil::rt
