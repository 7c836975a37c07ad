package org.orvane.net;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/**
 * Loads the native library of one .NET runtime: libbexil-mono-2.0.so (Mono)
 * or libbexil-dotnet-2.0.so (.NET, CoreCLR). A process loads one of them.
 *
 * <p>The system property "org.orvane.net.runtime" names the runtime, "mono"
 * or "dotnet"; without it the runtime is "mono". Any other value is an
 * {@link UnsatisfiedLinkError} naming the allowed ones. The library is then
 * taken from the full path in "org.orvane.net.library" when set (it wins over
 * the runtime's name, whichever library it is), else found on
 * java.library.path by the runtime's library name, else unpacked from the copy
 * bundled in this jar.
 *
 * <p>The bundled copy is unpacked into a new directory under
 * "org.orvane.net.tmpdir" (for systems whose temporary directory does not
 * allow running code), else under java.io.tmpdir, and deleted with that
 * directory as soon as it is loaded. The directory's name holds this
 * process's id: one left behind by a process that died while unpacking is
 * removed by the next process that unpacks there. The directory it is made
 * under, and each one above that, must be safe from other users: owned by
 * this user or root, and writable by no one else unless sticky (as /tmp is);
 * otherwise another user could put a library of their own in its place
 * between the copy and the load, and the loader refuses with an
 * {@link UnsatisfiedLinkError} naming the directory.
 */
final class NativeLoader {
    static final String PATH_PROPERTY = "org.orvane.net.library";
    static final String RUNTIME_PROPERTY = "org.orvane.net.runtime";
    static final String DIRECTORY_PROPERTY = "org.orvane.net.tmpdir";
    /** The runtimes a library exists for, the default first. */
    static final List<String> RUNTIMES = List.of("mono", "dotnet");
    static final String DEFAULT_RUNTIME = RUNTIMES.get(0);
    private static final String BUNDLED_DIR = "/native/linux-x86_64/";

    private static boolean loaded;

    private NativeLoader() {}

    static synchronized void load() {
        if (loaded) return;
        String runtime = selectedRuntime();
        String path = System.getProperty(PATH_PROPERTY);
        if (path != null && !path.isEmpty()) {
            System.load(path);
            traceLoad(null, path + " (from -D" + PATH_PROPERTY + ")");
        } else {
            try {
                System.loadLibrary(libraryName(runtime));
                traceLoad(runtime, System.mapLibraryName(libraryName(runtime)) + " from java.library.path ("
                        + System.getProperty("java.library.path") + ")");
            } catch (UnsatisfiedLinkError notOnPath) {
                loadBundled(runtime, notOnPath);
            }
        }
        loaded = true;
    }

    static final String DEBUG_PROPERTY = "org.orvane.net.debug";

    /**
     * With -Dorg.orvane.net.debug naming load (or all): which library was
     * loaded, on standard error (runtime null: the library was named by path).
     */
    private static void traceLoad(String runtime, String where) {
        String topics = System.getProperty(DEBUG_PROPERTY, "");
        for (String t : topics.split(",")) {
            String topic = t.trim();
            if (topic.equals("load") || topic.equals("all")) {
                System.err.println("bexil[load] " + (runtime == null ? "" : "runtime " + runtime + ": ")
                        + "the native library " + where);
                return;
            }
        }
    }

    /** The runtime the property names, checked even when an explicit path is given, so a typo never goes unseen. */
    static String selectedRuntime() {
        String value = System.getProperty(RUNTIME_PROPERTY);
        if (value == null || value.isEmpty()) return DEFAULT_RUNTIME;
        if (!RUNTIMES.contains(value)) {
            throw new UnsatisfiedLinkError("-D" + RUNTIME_PROPERTY + "=" + value + " names no runtime of bexil: allowed are "
                    + String.join(", ", RUNTIMES) + " (default " + DEFAULT_RUNTIME + ")");
        }
        return value;
    }

    static String libraryName(String runtime) {
        return "bexil-" + runtime + "-2.0";
    }

    private static String fileName(String runtime) {
        return "lib" + libraryName(runtime) + ".so";
    }

    private static void loadBundled(String runtime, UnsatisfiedLinkError notOnPath) {
        String file = fileName(runtime);
        try (InputStream in = NativeLoader.class.getResourceAsStream(BUNDLED_DIR + file)) {
            if (in == null) {
                UnsatisfiedLinkError e = new UnsatisfiedLinkError(file + " (runtime " + runtime
                        + ") is neither on java.library.path nor bundled in the jar, which holds "
                        + bundledDescription() + "; choose a runtime with -D" + RUNTIME_PROPERTY
                        + " or set -D" + PATH_PROPERTY + "=/full/path/" + file);
                e.addSuppressed(notOnPath);
                throw e;
            }
            String property = System.getProperty(DIRECTORY_PROPERTY);
            Path base = Path.of(property == null || property.isEmpty() ? System.getProperty("java.io.tmpdir") : property);
            requireSafe(base, property == null || property.isEmpty() ? "java.io.tmpdir" : DIRECTORY_PROPERTY);
            removeStale(base);
            Path dir = Files.createTempDirectory(base, STALE_PREFIX + ProcessHandle.current().pid() + "-");
            Path unpacked = dir.resolve(file);
            try {
                Files.copy(in, unpacked, StandardCopyOption.REPLACE_EXISTING);
                System.load(unpacked.toString());
                traceLoad(runtime, file + " from the jar, unpacked to " + unpacked + " and deleted once loaded");
            } finally {
                // The loaded mapping outlives its file: deleting now leaves
                // nothing behind, even if the JVM later dies.
                discard(unpacked);
                discard(dir);
            }
        } catch (IOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError("cannot unpack the bundled native library: " + e);
            error.addSuppressed(notOnPath);
            throw error;
        }
    }

    private static final String STALE_PREFIX = "bexil-";
    private static final int STICKY = 01000;
    private static final int GROUP_OR_OTHER_WRITE = 022;

    /**
     * Refuses a base directory that another user could change: it, and every
     * directory above it, must be owned by this user or root and writable by
     * no one else unless sticky.
     */
    static void requireSafe(Path base, String source) throws IOException {
        int self = (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
        Path dir = base.toRealPath();
        for (Path p = dir; p != null; p = p.getParent()) {
            int uid = (Integer) Files.getAttribute(p, "unix:uid");
            int mode = (Integer) Files.getAttribute(p, "unix:mode");
            boolean othersWrite = (mode & GROUP_OR_OTHER_WRITE) != 0 && (mode & STICKY) == 0;
            if ((uid != self && uid != 0) || othersWrite) {
                throw new UnsatisfiedLinkError("bexil: will not unpack the native library under " + dir + " (from "
                        + source + "): " + p + (othersWrite ? " is writable by other users and not sticky"
                        : " belongs to another user (uid " + uid + ")")
                        + ", so the library could be replaced between its copy and its load; set -D"
                        + DIRECTORY_PROPERTY + " to a directory only you can write, or make it sticky (chmod +t)");
            }
        }
    }

    /** Removes what processes that died while unpacking left under base: their own directories only. */
    static void removeStale(Path base) {
        int self;
        try {
            self = (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
        } catch (IOException | RuntimeException e) {
            return;
        }
        try (java.util.stream.Stream<Path> entries = Files.list(base)) {
            for (Path dir : (Iterable<Path>) entries::iterator) {
                long pid = stalePid(dir.getFileName().toString());
                if (pid <= 0 || ProcessHandle.of(pid).isPresent()) continue;
                try {
                    if (!Files.isDirectory(dir, java.nio.file.LinkOption.NOFOLLOW_LINKS)
                            || (Integer) Files.getAttribute(dir, "unix:uid", java.nio.file.LinkOption.NOFOLLOW_LINKS) != self)
                        continue;
                    for (String r : RUNTIMES) Files.deleteIfExists(dir.resolve(fileName(r)));
                    Files.deleteIfExists(dir);
                } catch (IOException | RuntimeException e) {
                    // not ours to remove after all, or not empty: leave it
                }
            }
        } catch (IOException | RuntimeException e) {
            // an unreadable base is the unpacking's error to report
        }
    }

    /** The process id in a name "bexil-PID-...", or -1. */
    static long stalePid(String name) {
        if (!name.startsWith(STALE_PREFIX)) return -1;
        int end = name.indexOf('-', STALE_PREFIX.length());
        if (end <= STALE_PREFIX.length()) return -1;
        try {
            return Long.parseLong(name.substring(STALE_PREFIX.length(), end));
        } catch (NumberFormatException e) {
            return -1;
        }
    }

    /** Which runtimes' libraries this jar carries, as text for an error. */
    private static String bundledDescription() {
        List<String> found = new ArrayList<>();
        for (String r : RUNTIMES) {
            if (NativeLoader.class.getResource(BUNDLED_DIR + fileName(r)) != null) found.add(r + " (" + fileName(r) + ")");
        }
        return found.isEmpty() ? "no native library" : "only " + String.join(", ", found);
    }

    private static void discard(Path p) {
        try {
            Files.deleteIfExists(p);
        } catch (IOException e) {
            p.toFile().deleteOnExit();
        }
    }
}
