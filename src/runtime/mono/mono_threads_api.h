// Functions that libmonosgen 6.8 exports but whose header Debian does not
// install (mono/utils/mono-threads-api.h and parts of threads.h), declared
// as Mono 6.8 defines them. stackdata points at a local of the caller: it
// marks how far up the stack the collector scans while the thread is GC-safe.
#pragma once

// Entering the GC-safe state copies the stack from the caller's stackdata
// down to Mono's own frame, redzones of an AddressSanitizer build included:
// functions that make the transitions keep their frames uninstrumented.
#define BEXIL_STACK_COPIED __attribute__((no_sanitize_address))

extern "C" {

// The thread's state: running managed code or the runtime (GC-unsafe), or
// outside it (GC-safe, "blocking"), where a collection treats it as
// stopped. The unbalanced forms do not check that enter and exit pair up
// in one frame; the cookie is the thread's MonoThreadInfo.
void* mono_threads_enter_gc_safe_region_unbalanced(void** stackdata);
void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackdata);
void* mono_threads_enter_gc_safe_region(void** stackdata);
void mono_threads_exit_gc_safe_region(void* cookie, void** stackdata);
void* mono_threads_enter_gc_unsafe_region(void** stackdata);
void mono_threads_exit_gc_unsafe_region(void* cookie, void** stackdata);

// The calling thread's MonoThreadInfo, or null when it is not registered.
void* mono_thread_info_current_unchecked(void);

// Marks the calling thread as one that keeps to the GC-safe protocol (what
// cooperative suspend assumes of every thread; hybrid suspend then stops
// signalling it in its first phase).
void mono_thread_set_coop_aware(void);

} // extern "C"
