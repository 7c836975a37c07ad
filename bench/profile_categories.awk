# Sums perf report lines (overhead, dso, symbol; tab-separated) into
# categories of code and prints them as a Markdown table with the ns per
# call each stands for (calls and seconds: of the sampled loop).
function category(dso, sym) {
    if (dso ~ /kernel/) return "kernel"
    if (dso ~ /libbexil/) return "bridge native code (libbexil)"
    if (dso ~ /libjvm/) return (sym ~ /^jni_/ ? "JVM: JNI functions" : "JVM: runtime (handles, barriers, symbol lookup)")
    if (dso ~ /^\[JIT\]/) {
        # Mono's compiled code is named "mono: ..." where the library wrote a map.
        if (sym ~ /^mono: \(wrapper/ || sym ~ /^mono: [a-z]/) return "managed code: Mono JIT wrappers and trampolines"
        if (sym ~ /^mono: Bexil\./) return "managed code: Mono JIT, our helpers"
        if (sym ~ /^mono: /) return "managed code: Mono JIT, other (compiled invokers, base library)"
        return (sym ~ /^0x/ ? "managed code: Mono JIT (unnamed)" : "Java code (JIT)")
    }
    if (dso ~ /mscorlib|System\..*\.so/) return "managed code: base library (AOT)"
    if (dso ~ /libcoreclr|libclrjit|System\.Private/) return "CoreCLR runtime"
    # CoreCLR maps the code it compiles twice (writable and executable), from a memfd.
    if (dso ~ /doublemapper/) return "managed code: CoreCLR JIT (entry shims, our helpers, base library)"
    if (dso ~ /libmonosgen/) {
        if (sym ~ /gchandle|array_list|occupy_slot|is_slot_set/) return "Mono: GC handles"
        if (sym ~ /gc_safe|gc_unsafe|copy_stack_data|check_info|thread_state|threads_transition|thread_info|stack_mark|get_lmf|mono_tls_|g_array_set_size|blocking/) return "Mono: thread-state transitions"
        if (sym ~ /^mono_handle|handle_stack|stack_mark/) return "Mono: handle stack of internal calls"
        if (sym ~ /^sgen_|_alloc|wbarrier|mono_gc_|string_new/) return "Mono: allocation, write barriers, GC"
        if (sym ~ /^ves_icall|runtime_invoke|runtime_try_invoke|mono_class|mono_type|mono_method|reflection|mono_object/) return "Mono: reflection, internal calls, runtime invoke"
        return "Mono runtime: other"
    }
    if (dso ~ /libc\.so|ld-linux|libstdc|libpthread/) return "libc (malloc/free, memcpy, TLS)"
    return "other (" dso ")"
}
/^#/ || NF < 3 { next }
{
    pct = $1; sub(/%/, "", pct); pct += 0
    dso = $2; gsub(/^ +| +$/, "", dso)
    sym = $3; sub(/^\[[.k]\] /, "", sym); gsub(/^ +| +$/, "", sym)
    c = category(dso, sym)
    share[c] += pct; total += pct
}
END {
    perCall = calls > 0 ? seconds * 1e9 / calls : 0
    printf "| category | share | ns per call |\n|---|---:|---:|\n"
    n = 0
    for (c in share) order[++n] = c
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (share[order[j]] > share[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n; i++) printf "| %s | %.1f%% | %.0f |\n", order[i], share[order[i]], share[order[i]] / 100 * perCall
    printf "| all (samples of the calling thread) | %.1f%% | %.0f |\n", total, perCall
}
