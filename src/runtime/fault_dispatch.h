// The fault signals that the JVM and the runtime share (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL), each sent to whichever of the two owns the fault.
//
// Both runtimes install handlers over the JVM's and chain to them, but they
// look at faults of the JVM's own (a Java division by zero, a truncated
// mapped file, the safepoint page) on threads they do not or barely know,
// and misread or mishandle them; and they run on alternate signal stacks
// too small for the JVM's crash report. So the JVM's actions are saved
// before the runtime starts and a dispatcher goes in front afterwards: the
// backend says whose fault each one is, a fault of the runtime's goes to
// the runtime's handler, any other to the JVM's, on the interrupted
// thread's own stack. With the JDK's libjsig.so the JVM's handler stays
// first and the dispatcher becomes the handler it chains to.
#pragma once

#include <signal.h>

namespace bexil::rt::faults {

enum class Owner { Host, Runtime };

// Whose fault this is; called in a signal handler, so async-signal-safe.
using OwnerOf = Owner (*)(int sig, siginfo_t* info, void* context);

// Before the runtime starts: saves the JVM's actions. Without libjsig.so it
// also installs, in their place, forwarders to them, which the runtime
// saves as the handlers it chains to.
void saveHostActions();

// After the runtime has started: puts the dispatcher in front of the
// runtime's handlers (or behind the JVM's, with libjsig.so). A signal the
// runtime left alone goes back to the JVM's own action.
void dispatchFaults(OwnerOf ownerOf);

// Whether the JDK's libjsig.so keeps the JVM's handlers first.
bool jvmHandlersFirst();

// The interrupted instruction of a signal context.
void* faultingInstruction(void* context);

} // namespace bexil::rt::faults
