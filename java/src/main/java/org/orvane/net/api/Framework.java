package org.orvane.net.api;

import java.util.regex.Pattern;

/**
 * The running runtime's framework: which runtime it is, and its assemblies
 * by simple name. A framework assembly is a file of that name in the
 * directory of the base library (Mono: {@code /usr/lib/mono/4.5}, .NET:
 * {@code shared/Microsoft.NETCore.App/<version>}) or, on Mono, in its
 * {@code Facades} folder beside it. It is loaded by the full name read from
 * the file, so it is the same assembly that references to it bind to
 * (Mono's GAC, .NET's framework).
 */
final class Framework {
    /** A name that can only be a file name in one directory: no separator, no "..", no drive. */
    private static final Pattern SIMPLE_NAME = Pattern.compile("[A-Za-z0-9_][A-Za-z0-9_.\\-]*");

    private static volatile String directory;
    private static volatile Boolean onMono;

    private Framework() {}

    /** Whether a display name is a bare simple name (no comma, no version or culture). */
    static boolean isSimpleName(String displayName) {
        return SIMPLE_NAME.matcher(displayName).matches() && !displayName.contains("..");
    }

    /** Whether the bridge runs on Mono (its base library is mscorlib) rather than .NET (System.Private.CoreLib). */
    static boolean onMono() {
        Boolean mono = onMono;
        if (mono == null) {
            try (NetAssembly core = NetAssembly.coreLibrary()) {
                mono = core.get(String.class, "FullName").startsWith("mscorlib,");
            }
            onMono = mono;
        }
        return mono;
    }

    /** The runtime's name as the loader and the restore folders spell it: "mono" or "dotnet". */
    static String runtimeName() {
        return onMono() ? "mono" : "dotnet";
    }

    /** The directory of the base library. */
    static String directory() {
        String dir = directory;
        if (dir == null) {
            try (NetAssembly core = NetAssembly.coreLibrary()) {
                String location = core.get(String.class, "Location");
                dir = location.substring(0, Math.max(0, location.lastIndexOf('/')));
            }
            directory = dir;
        }
        return dir;
    }

    /**
     * The framework's file for a simple name, or null if the framework has
     * none. Only File.Exists is asked, which never fails.
     */
    static String file(String simpleName) {
        try (NetAssembly core = NetAssembly.coreLibrary()) {
            NetType file = core.type("System.IO.File");
            for (String candidate : new String[] {
                    directory() + "/" + simpleName + ".dll", directory() + "/Facades/" + simpleName + ".dll"}) {
                if (file.call(boolean.class, "Exists", candidate)) return candidate;
            }
        }
        return null;
    }

    /**
     * Loads the framework assembly of a simple name by the full name its file
     * gives; answers the new handle, or 0 if the framework has no such file.
     */
    static long load(String simpleName) {
        String path = file(simpleName);
        if (path == null) return 0;
        String fullName;
        try (NetAssembly core = NetAssembly.coreLibrary();
                NetObject name = core.type("System.Reflection.AssemblyName").call("GetAssemblyName", path)) {
            fullName = name.get(String.class, "FullName");
        }
        return org.orvane.net.Object.loadAssmblyByName(fullName);
    }
}
