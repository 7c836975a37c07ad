// Names for the code Mono compiles, for perf: with BEXIL_PERF_MAP=<directory>
// in the environment, every method, wrapper and trampoline compiled from
// then on gets a line "start size mono: name" in <directory>/perf-<pid>.map,
// in the format of /tmp/perf-<pid>.map, the file perf reads for code without
// symbols (bench/profile appends it there once the JVM has written its own
// at exit). Off unless asked for; the file is made only if it does not exist
// yet, never through a link.
#include <fcntl.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/profiler.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/mono/mono_host.h"

namespace bexil::rt::mono {

namespace {

int PERF_MAP = -1; // the map's descriptor

// One line in a single write: lines of concurrent compilations never mix.
void writeLine(const void* start, uint64_t size, const char* name) {
    char line[512];
    int n = std::snprintf(line, sizeof line, "%lx %lx %s\n", reinterpret_cast<unsigned long>(start),
                          static_cast<unsigned long>(size), name);
    if (n <= 0) return;
    if (static_cast<std::size_t>(n) >= sizeof line) {
        n = sizeof line - 1;
        line[n - 1] = '\n';
    }
    ssize_t written = write(PERF_MAP, line, static_cast<std::size_t>(n));
    (void)written; // a map with a line missing only names less
}

void jitDone(MonoProfiler*, MonoMethod* method, MonoJitInfo* info) {
    char* full = mono_method_full_name(method, true);
    char name[448];
    std::snprintf(name, sizeof name, "mono: %s", full ? full : "(a managed method)");
    mono_free(full);
    writeLine(mono_jit_info_get_code_start(info), static_cast<uint64_t>(mono_jit_info_get_code_size(info)), name);
}

const char* bufferKind(MonoProfilerCodeBufferType type) {
    switch (type) {
    case MONO_PROFILER_CODE_BUFFER_METHOD: return "method";
    case MONO_PROFILER_CODE_BUFFER_UNBOX_TRAMPOLINE: return "unbox trampoline";
    case MONO_PROFILER_CODE_BUFFER_IMT_TRAMPOLINE: return "IMT trampoline";
    case MONO_PROFILER_CODE_BUFFER_GENERICS_TRAMPOLINE: return "generics trampoline";
    case MONO_PROFILER_CODE_BUFFER_SPECIFIC_TRAMPOLINE: return "trampoline";
    case MONO_PROFILER_CODE_BUFFER_HELPER: return "helper";
    case MONO_PROFILER_CODE_BUFFER_DELEGATE_INVOKE: return "delegate invoke";
    case MONO_PROFILER_CODE_BUFFER_EXCEPTION_HANDLING: return "exception handling";
    default: return "code";
    }
}

void codeBuffer(MonoProfiler*, const mono_byte* buffer, uint64_t size, MonoProfilerCodeBufferType type,
                const void* data) {
    if (type == MONO_PROFILER_CODE_BUFFER_METHOD) return; // named by jitDone
    char name[256];
    if (type == MONO_PROFILER_CODE_BUFFER_SPECIFIC_TRAMPOLINE && data)
        std::snprintf(name, sizeof name, "mono: %s %s", bufferKind(type), static_cast<const char*>(data));
    else
        std::snprintf(name, sizeof name, "mono: %s", bufferKind(type));
    writeLine(buffer, size, name);
}

} // namespace

void startPerfMapIfAsked() {
    const char* directory = std::getenv("BEXIL_PERF_MAP");
    if (!directory || directory[0] == '\0') return;
    char path[4096];
    int n = std::snprintf(path, sizeof path, "%s/perf-%ld.map", directory, static_cast<long>(getpid()));
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return; // not writable, or already there: no names
    PERF_MAP = fd;
    // The profiler's own data is never read: the callbacks know the map.
    MonoProfilerHandle handle = mono_profiler_create(reinterpret_cast<MonoProfiler*>(&PERF_MAP));
    mono_profiler_set_jit_done_callback(handle, jitDone);
    mono_profiler_set_jit_code_buffer_callback(handle, codeBuffer);
}

} // namespace bexil::rt::mono
