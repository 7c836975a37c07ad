#include "runtime/java_calls.h"

namespace bexil::rt {

namespace {

int32_t noCall(void*, void*, int32_t, void**) { return 1; }
int32_t noTypedCall(void*, int32_t, const void*, void*) { return 1; }
void* noTypedMethod(void*, int32_t) { return nullptr; }
void noRelease(void*) {}
int64_t noHandle() { return 0; }

JavaCalls CALLS{&noCall, &noTypedCall, &noTypedMethod, &noRelease, &noHandle};

} // namespace

void setJavaCalls(const JavaCalls& calls) { CALLS = calls; }
const JavaCalls& javaCalls() { return CALLS; }

} // namespace bexil::rt
