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
 * directory as soon as it is loaded.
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
        } else {
            try {
                System.loadLibrary(libraryName(runtime));
            } catch (UnsatisfiedLinkError notOnPath) {
                loadBundled(runtime, notOnPath);
            }
        }
        loaded = true;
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
            String base = System.getProperty(DIRECTORY_PROPERTY);
            Path dir = base == null || base.isEmpty() ? Files.createTempDirectory("bexil-")
                    : Files.createTempDirectory(Path.of(base), "bexil-");
            Path unpacked = dir.resolve(file);
            try {
                Files.copy(in, unpacked, StandardCopyOption.REPLACE_EXISTING);
                System.load(unpacked.toString());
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
