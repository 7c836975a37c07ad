// Keeps the JVM's stack zones and signals the JVM's while Mono runs in the
// same process.
//
// Mono protects a guard of 32 KiB one page above the bottom of every thread
// it registers; HotSpot's reserved, yellow and red zones take only the bottom
// 16 KiB, so part of Mono's guard lies in stack that HotSpot believes usable,
// and a Java StackOverflowError would fault there first. After each attach we
// give back the pages that Mono protected and HotSpot had not, and, unless
// the JDK's libjsig.so keeps the JVM's handlers first, a SIGSEGV in front of
// Mono's sends a fault near the stack bottom outside managed code to the
// JVM's handler (fault_routing.h says why). SIGQUIT (jcmd, jstack, kill -3)
// stays the JVM's.
#include <mono/metadata/appdomain.h>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>

#include "runtime/mono/fault_routing.h"
#include "runtime/mono/mono_host.h"

namespace bexil::rt::mono {

namespace {

constexpr int LOW_PAGES = 16; // the low 64 KiB of a stack
constexpr std::uintptr_t PAGE = 4096;

// The bottom of each attached thread's stack, for the fault dispatcher. It
// is read in a signal handler: initial-exec TLS needs no allocation there.
__attribute__((tls_model("initial-exec"))) thread_local char* STACK_LOW;

struct sigaction JVM_SEGV;  // the JVM's handler, saved before Mono started
struct sigaction JVM_QUIT;
struct sigaction MONO_SEGV; // Mono's, which the dispatcher calls for the rest
bool DISPATCHING = false;

char* stackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* addr = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    return rc == 0 ? static_cast<char*>(addr) : nullptr;
}

// Whether a byte can be read, asked of the kernel so nothing faults.
int readable(const char* p) {
    char byte;
    iovec local{&byte, 1};
    iovec remote{const_cast<char*>(p), 1};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 1) return 1;
    return errno == EFAULT ? 0 : -1;
}

void callHandler(const struct sigaction& act, int sig, siginfo_t* info, void* context) {
    if (act.sa_flags & SA_SIGINFO) {
        if (act.sa_sigaction) act.sa_sigaction(sig, info, context);
    } else if (act.sa_handler != SIG_DFL && act.sa_handler != SIG_IGN && act.sa_handler) {
        act.sa_handler(sig);
    } else {
        // Nobody handles it: die of it as the default action would.
        signal(sig, SIG_DFL);
        ::raise(sig);
    }
}

void dispatchSegv(int sig, siginfo_t* info, void* context) {
    if (nearStackBottom(info->si_addr, STACK_LOW)) {
        auto* uc = static_cast<ucontext_t*>(context);
        void* ip = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
        if (!mono_jit_info_table_find(host().domain, ip)) {
            callHandler(JVM_SEGV, sig, info, context);
            return;
        }
    }
    callHandler(MONO_SEGV, sig, info, context);
}

bool libjsigPreloaded() { return dlsym(RTLD_DEFAULT, "JVM_get_signal_action") != nullptr; }

} // namespace

LowStack probeLowStack() {
    LowStack s{};
    s.low = stackLow();
    if (!s.low) return s;
    for (int i = 0; i < LOW_PAGES; ++i) {
        int r = readable(s.low + i * PAGE);
        if (r < 0) { // the kernel would not say: leave this thread's pages alone
            s.low = nullptr;
            return s;
        }
        if (r == 0) s.unreadable |= 1u << i;
    }
    return s;
}

void giveBackGuardPages(const LowStack& before) {
    if (!before.low) return;
    LowStack after = probeLowStack();
    if (after.low != before.low) return;
    uint32_t taken = after.unreadable & ~before.unreadable;
    for (int i = 0; i < LOW_PAGES; ++i) {
        if (taken & (1u << i)) mprotect(before.low + i * PAGE, PAGE, PROT_READ | PROT_WRITE);
    }
    STACK_LOW = before.low;
}

void saveHostSignals() {
    sigaction(SIGSEGV, nullptr, &JVM_SEGV);
    sigaction(SIGQUIT, nullptr, &JVM_QUIT);
}

void restoreHostSignals() {
    sigaction(SIGQUIT, &JVM_QUIT, nullptr);
    // With libjsig.so the JVM's handler stays first and chains to Mono's;
    // a dispatcher would only sit between them.
    if (libjsigPreloaded() || DISPATCHING) return;
    sigaction(SIGSEGV, nullptr, &MONO_SEGV);
    if (!(MONO_SEGV.sa_flags & SA_SIGINFO)) return; // not Mono's: nothing to put in front of
    struct sigaction ours = MONO_SEGV;
    ours.sa_sigaction = dispatchSegv;
    if (sigaction(SIGSEGV, &ours, nullptr) == 0) DISPATCHING = true;
}

} // namespace bexil::rt::mono
