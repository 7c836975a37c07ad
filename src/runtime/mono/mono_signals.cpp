// Keeps the JVM's stack zones and signals the JVM's while Mono runs in the
// same process.
//
// Mono protects a guard of 32 KiB one page above the bottom of every thread
// it registers; HotSpot's reserved, yellow and red zones take only the bottom
// 16 KiB, so part of Mono's guard lies in stack that HotSpot believes usable,
// and a Java StackOverflowError would fault there first. After each attach we
// give back the pages that Mono protected and HotSpot had not.
//
// Mono's fault handlers take every SIGSEGV, SIGBUS, SIGFPE and SIGILL and
// misread the JVM's: one near a registered thread's stack bottom is a "Stack
// overflow" that ends the process, one on a thread Mono does not know fails
// an assertion. So a fault reaches Mono only when Mono knows the thread and
// the faulting instruction is code Mono compiled; every other goes to the
// JVM (fault_dispatch.h). SIGQUIT (jcmd, jstack, kill -3) stays the JVM's.
#include <mono/metadata/appdomain.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/fault_dispatch.h"
#include "runtime/mono/mono_host.h"
#include "runtime/mono/mono_threads_api.h"
#include "runtime/mono/stack_pages.h"

namespace bexil::rt::mono {

namespace {

constexpr int LOW_PAGES = 16; // the low 64 KiB of a stack
constexpr std::uintptr_t PAGE = 4096;

struct sigaction JVM_QUIT;

// Set once process_vm_readv is refused: the maps are read instead.
std::atomic<bool> READV_REFUSED{false};
std::atomic<bool> TOLD_UNKNOWN{false};

char* stackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return nullptr;
    void* addr = nullptr;
    size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    return rc == 0 ? static_cast<char*>(addr) : nullptr;
}

// Whether a byte can be read, asked of the kernel so nothing faults: 1 or
// 0, or -1 when the kernel refuses to say.
int readable(const char* p) {
    char byte;
    iovec local{&byte, 1};
    iovec remote{const_cast<char*>(p), 1};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 1) return 1;
    return errno == EFAULT ? 0 : -1;
}

// The low pages' readability from /proc/self/maps; false when it cannot be read.
bool unreadableByMaps(const char* low, uint32_t& unreadable) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string text;
    char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    if (n < 0 || text.empty()) return false;
    unreadable = unreadablePages(text, reinterpret_cast<std::uintptr_t>(low), LOW_PAGES, PAGE);
    return true;
}

// Said once on stderr: without a way to tell which pages Mono protected,
// none is given back.
void tellUnknownOnce() {
    if (TOLD_UNKNOWN.exchange(true)) return;
    std::fputs("bexil: cannot tell which stack pages Mono protects (process_vm_readv is refused and "
               "/proc/self/maps cannot be read): a Java StackOverflowError on a thread that called .NET "
               "may end the JVM\n",
               stderr);
}

// A fault is Mono's when Mono knows the thread and compiled the code that
// faulted (a NullReferenceException, a managed stack overflow); asking Mono
// about an unknown thread fails its assertion.
faults::Owner ownerOf(int, siginfo_t*, void* context) {
    if (!mono_thread_info_current_unchecked()) return faults::Owner::Host;
    return mono_jit_info_table_find(host().domain, faults::faultingInstruction(context))
               ? faults::Owner::Runtime
               : faults::Owner::Host;
}

} // namespace

LowStack probeLowStack() {
    LowStack s{};
    s.low = stackLow();
    if (!s.low) return s;
    if (!READV_REFUSED.load(std::memory_order_relaxed)) {
        int i = 0;
        for (; i < LOW_PAGES; ++i) {
            int r = readable(s.low + i * PAGE);
            if (r < 0) break;
            if (r == 0) s.unreadable |= 1u << i;
        }
        if (i == LOW_PAGES) return s;
        READV_REFUSED.store(true, std::memory_order_relaxed);
        s.unreadable = 0;
    }
    if (!unreadableByMaps(s.low, s.unreadable)) {
        tellUnknownOnce();
        s.low = nullptr; // leave this thread's pages alone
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
}

void saveHostSignals() {
    sigaction(SIGQUIT, nullptr, &JVM_QUIT);
    faults::saveHostActions();
}

void restoreHostSignals() {
    sigaction(SIGQUIT, &JVM_QUIT, nullptr);
    faults::dispatchFaults(&ownerOf);
}

} // namespace bexil::rt::mono
