// The Mono backend's process-wide state: the root domain, the embedded
// managed assembly and the unmanaged thunks of its operations; and what its
// files share about threads and signals.
#pragma once

#include <mono/metadata/object.h>
#include <pthread.h>

#include <cstdint>

#include "runtime/runtime.h"

namespace bexil::rt::mono {

using O = MonoObject*;
using Ex = MonoObject**;

struct Thunks {
    // Errors
    O (*ExceptionToString)(O, Ex);
    O (*ExceptionMessage)(O, Ex);
    O (*NewInvalidOperation)(O, Ex);
    O (*NewObjectDisposed)(O, Ex);
    O (*NewArgumentError)(O, Ex);
    O (*NewOutOfMemory)(O, Ex);
    O (*NewIndexOutOfRange)(Ex);
    O (*NullRecordError)(Ex);
    int32_t (*IsAmbiguousMatch)(O, Ex);
    // Objects
    O (*GetType)(O, Ex);
    O (*ToStringOf)(O, Ex);
    O (*TypeFullName)(O, Ex);
    O (*MemberName)(O, Ex);
    O (*AsString)(O, Ex);
    int32_t (*IsString)(O, Ex);
    // Arrays
    O (*NewObjectArray)(int32_t, Ex);
    O (*NewTypeArray)(int32_t, Ex);
    O (*ArgumentTypes)(O, Ex);
    // Text
    int32_t (*IndexOf)(O, O, Ex);
    O (*Substring)(O, int32_t, int32_t, Ex);
    // Loading and the domain
    O (*LoadFile)(O, Ex);
    O (*Load)(O, Ex);
    O (*AsAssembly)(O, Ex);
    O (*AssemblyGetType)(O, O, Ex);
    O (*AssemblyFullName)(O, Ex);
    O (*AssemblyFilePaths)(O, Ex);
    O (*DomainAssemblies)(Ex);
    O (*ResolveEventName)(O, Ex);
    void (*AddAssemblyResolveHandler)(Ex);
    // Activation
    O (*CreateInstanceByName)(O, O, Ex);
    O (*CreateInstance)(O, O, Ex);
    // Types and members
    O (*TypeGetType)(O, Ex);
    O (*GetMethodByTypes)(O, O, O, Ex);
    O (*GetMethodWithDefaults)(O, O, O, Ex);
    O (*WithDefaults)(O, O, Ex);
    O (*GetMethodByName)(O, O, Ex);
    int32_t (*ParameterCount)(O, Ex);
    O (*ReturnType)(O, Ex);
    O (*Invoke)(O, O, O, Ex);
    O (*GetProperty)(O, O, Ex);
    O (*GetPropertyTyped)(O, O, O, Ex);
    int32_t (*IndexParameterCount)(O, Ex);
    O (*GetValue)(O, O, Ex);
    void (*SetValue)(O, O, O, Ex);
    // Conversion
    O (*ChangeType)(O, O, Ex);
    O (*ParseDate)(O, Ex);
    O (*AsDateTime)(O, Ex);
    O (*DateToString)(O, O, Ex);
    // Files and console
    int32_t (*FileExists)(O, Ex);
    O (*GetDirectoryName)(O, Ex);
    void (*ConsoleWriteLine)(O, Ex);
    // Result holder
    O (*NewHelper)(Ex);
    O (*AsHelper)(O, Ex);
    void (*HelperSetType)(O, O, Ex);
    void (*HelperSetValue)(O, O, Ex);
    // Host
    void (*InstallUnhandledReporter)(int32_t, Ex);
    void (*ReportDropped)(O, Ex);
};

struct Host {
    MonoDomain* domain = nullptr;
    Thunks thunks{};
};

// The started runtime; the calling thread must be attached.
const Host& host();

// The low pages of the calling thread's stack: its bottom, and bit i set
// when page i from the bottom cannot be read (low is null when unknown).
struct LowStack {
    char* low;
    uint32_t unreadable;
};
LowStack probeLowStack();
// Gives back the low pages that became unreadable since before was taken
// (Mono's guard), keeping those the JVM had protected itself.
void giveBackGuardPages(const LowStack& before);
// The JVM's SIGSEGV and SIGQUIT actions, saved before Mono starts; after the
// start SIGQUIT is the JVM's again and faults are dispatched.
void saveHostSignals();
void restoreHostSignals();

// Threads (mono_threads.cpp): the thread that starts Mono, and the key
// whose destructor detaches an exiting thread.
void noteStartingThread(const LowStack& lowStack);
void detachExitingThread(void* thread);
pthread_key_t detachKey();

// Exceptions that no code catches on Mono's threads (mono_unhandled.cpp):
// the policy, chosen before Mono starts, and the hook, after.
void prepareUnhandledPolicy(const StartOptions& options);
void installUnhandledHook();

// A Ref's target, for passing straight into a thunk. A Ref's root pins its
// target, so the address stays valid while the Ref lives.
inline O raw(const Ref& ref) { return static_cast<O>(ref.target()); }

// A Ref owning a new pinned root to obj (an empty Ref for null).
inline Ref own(O obj) { return obj ? Ref::fromParts(mono_gchandle_new(obj, true), obj) : Ref(); }

// Raises a managed exception left by a thunk as ManagedError.
inline void check(O exception) {
    if (exception) throw ManagedError(own(exception));
}

inline Ref result(O obj, O exception) {
    check(exception);
    return own(obj);
}

} // namespace bexil::rt::mono
