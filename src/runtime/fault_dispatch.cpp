#include "runtime/fault_dispatch.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>

// Calls fn(arg) with the stack pointer at sp (aligned down to 16 bytes),
// then returns on the caller's stack. The frame pointer links back to the
// caller, so the JVM's crash report and debuggers walk through it.
extern "C" void bexil_call_on_stack(void* arg, void (*fn)(void*), void* sp);
asm(R"(
    .text
    .p2align 4
    .globl bexil_call_on_stack
    .hidden bexil_call_on_stack
    .type bexil_call_on_stack, @function
bexil_call_on_stack:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    movq %rdx, %rsp
    andq $-16, %rsp
    callq *%rsi
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    retq
    .cfi_endproc
    .size bexil_call_on_stack, .-bexil_call_on_stack
)");

namespace bexil::rt::faults {

namespace {

// The synchronous fault signals the JVM handles itself.
constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int SIGNAL_COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

struct Slot {
    struct sigaction host;    // the JVM's, before the runtime started
    struct sigaction runtime; // the runtime's, which the dispatcher calls for its faults
};
Slot SLOTS[SIGNAL_COUNT];
OwnerOf OWNER_OF = nullptr;
bool JVM_FIRST = false;

// Below the interrupted stack pointer: the x86-64 red zone, and some room.
constexpr std::uintptr_t BELOW_INTERRUPTED_SP = 128 + 256;

Slot* slotOf(int sig) {
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (SIGNALS[i] == sig) return &SLOTS[i];
    return nullptr;
}

// Ends the process with sig, as the default action does.
[[noreturn]] void dieOf(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
}

__attribute__((no_sanitize_address)) void callAction(const struct sigaction& act, int sig, siginfo_t* info,
                                                     void* context) {
    if (act.sa_flags & SA_SIGINFO) {
        if (act.sa_sigaction) {
            act.sa_sigaction(sig, info, context);
            return;
        }
    } else if (act.sa_handler == SIG_IGN) {
        // An ignored fault would only come back: nobody handles it.
    } else if (act.sa_handler != SIG_DFL && act.sa_handler) {
        act.sa_handler(sig);
        return;
    }
    dieOf(sig);
}

struct HostCall {
    const struct sigaction* action;
    int sig;
    siginfo_t* info;
    void* context;
};

__attribute__((no_sanitize_address)) void runHostCall(void* p) {
    auto* call = static_cast<HostCall*>(p);
    callAction(*call->action, call->sig, call->info, call->context);
}

// When the handler runs on an alternate signal stack (the runtime's, small)
// and the interrupted code did not, the place on the interrupted stack to
// run the JVM's handler from; else null. The JVM expects its handler to run
// on the thread's own stack, where it has room for its crash report.
char* interruptedStack(void* context) {
    stack_t alt;
    if (sigaltstack(nullptr, &alt) != 0 || !(alt.ss_flags & SS_ONSTACK)) return nullptr;
    auto* uc = static_cast<ucontext_t*>(context);
    auto sp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
    auto lo = reinterpret_cast<std::uintptr_t>(alt.ss_sp);
    if (sp >= lo && sp < lo + alt.ss_size) return nullptr; // interrupted on the alternate stack itself
    return reinterpret_cast<char*>(sp - BELOW_INTERRUPTED_SP);
}

// Hands a fault to the JVM.
void toHost(int sig, siginfo_t* info, void* context) {
    if (JVM_FIRST) {
        // The JVM's handler called this one, having found the fault not its
        // own: with no handler left to chain to it reports its crash, so
        // clear the chained one (libjsig keeps what sigaction sets) and let
        // the fault come back. A signal that another thread or process
        // sent does not come back by itself: send it again.
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
        if (info->si_code <= 0) raise(sig);
        return;
    }
    HostCall call{&slotOf(sig)->host, sig, info, context};
    if (char* sp = interruptedStack(context)) {
        bexil_call_on_stack(&call, &runHostCall, sp);
    } else {
        runHostCall(&call);
    }
}

void dispatch(int sig, siginfo_t* info, void* context) {
    Slot* slot = slotOf(sig);
    if (OWNER_OF(sig, info, context) == Owner::Runtime) {
        callAction(slot->runtime, sig, info, context);
    } else {
        toHost(sig, info, context);
    }
}

// Behind the runtime's handlers: where they chain faults they do not take.
void forward(int sig, siginfo_t* info, void* context) { toHost(sig, info, context); }

bool isOurs(const struct sigaction& act) {
    return (act.sa_flags & SA_SIGINFO) && (act.sa_sigaction == &dispatch || act.sa_sigaction == &forward);
}

bool sameAction(const struct sigaction& a, const struct sigaction& b) {
    if ((a.sa_flags & SA_SIGINFO) != (b.sa_flags & SA_SIGINFO)) return false;
    return (a.sa_flags & SA_SIGINFO) ? a.sa_sigaction == b.sa_sigaction : a.sa_handler == b.sa_handler;
}

} // namespace

bool jvmHandlersFirst() { return dlsym(RTLD_DEFAULT, "JVM_get_signal_action") != nullptr; }

void* faultingInstruction(void* context) {
    return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}

void saveHostActions() {
    JVM_FIRST = jvmHandlersFirst();
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        sigaction(SIGNALS[i], nullptr, &SLOTS[i].host);
        if (JVM_FIRST || isOurs(SLOTS[i].host)) continue;
        struct sigaction fwd = SLOTS[i].host;
        fwd.sa_flags = (fwd.sa_flags | SA_SIGINFO) & ~SA_RESETHAND;
        fwd.sa_sigaction = &forward;
        sigaction(SIGNALS[i], &fwd, nullptr);
    }
}

void dispatchFaults(OwnerOf ownerOf) {
    OWNER_OF = ownerOf;
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        const int sig = SIGNALS[i];
        Slot& slot = SLOTS[i];
        struct sigaction now;
        if (JVM_FIRST) {
            // libjsig answers with, and keeps, the handler the JVM chains to.
            struct sigaction ours {};
            ours.sa_sigaction = &dispatch;
            ours.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&ours.sa_mask);
            if (sigaction(sig, &ours, &now) != 0) continue;
            const bool runtimeHandles = (now.sa_flags & SA_SIGINFO) ? now.sa_sigaction != nullptr
                                                                    : now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
            if (runtimeHandles && !isOurs(now)) {
                slot.runtime = now;
            } else {
                sigaction(sig, &now, nullptr); // the runtime chains nothing here: leave it so
            }
            continue;
        }
        if (sigaction(sig, nullptr, &now) != 0) continue;
        if (isOurs(now) || sameAction(now, slot.host)) {
            sigaction(sig, &slot.host, nullptr); // the runtime left it alone
            continue;
        }
        slot.runtime = now;
        struct sigaction ours = now; // the runtime's mask and flags, its alternate stack included
        ours.sa_flags |= SA_SIGINFO;
        ours.sa_sigaction = &dispatch;
        sigaction(sig, &ours, nullptr);
    }
}

} // namespace bexil::rt::faults
