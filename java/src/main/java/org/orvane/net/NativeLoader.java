package org.orvane.net;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;

/**
 * Loads the native library: from the full path in the system property
 * "org.orvane.net.library" when set, else from java.library.path, else from
 * the copy bundled in this jar. The bundled copy is unpacked into a new
 * directory under "org.orvane.net.tmpdir" (for systems whose temporary
 * directory does not allow running code), else under java.io.tmpdir, and
 * deleted with that directory as soon as it is loaded.
 */
final class NativeLoader {
    static final String PATH_PROPERTY = "org.orvane.net.library";
    static final String DIRECTORY_PROPERTY = "org.orvane.net.tmpdir";
    static final String LIBRARY_NAME = "bexil-mono-2.0";
    private static final String BUNDLED = "/native/linux-x86_64/lib" + LIBRARY_NAME + ".so";

    private static boolean loaded;

    private NativeLoader() {}

    static synchronized void load() {
        if (loaded) return;
        String path = System.getProperty(PATH_PROPERTY);
        if (path != null && !path.isEmpty()) {
            System.load(path);
        } else {
            try {
                System.loadLibrary(LIBRARY_NAME);
            } catch (UnsatisfiedLinkError notOnPath) {
                loadBundled(notOnPath);
            }
        }
        loaded = true;
    }

    private static void loadBundled(UnsatisfiedLinkError notOnPath) {
        try (InputStream in = NativeLoader.class.getResourceAsStream(BUNDLED)) {
            if (in == null) {
                UnsatisfiedLinkError e = new UnsatisfiedLinkError("lib" + LIBRARY_NAME
                        + ".so is neither on java.library.path nor bundled in the jar; set -D"
                        + PATH_PROPERTY + "=/full/path/lib" + LIBRARY_NAME + ".so");
                e.addSuppressed(notOnPath);
                throw e;
            }
            String base = System.getProperty(DIRECTORY_PROPERTY);
            Path dir = base == null || base.isEmpty() ? Files.createTempDirectory("bexil-")
                    : Files.createTempDirectory(Path.of(base), "bexil-");
            Path file = dir.resolve("lib" + LIBRARY_NAME + ".so");
            try {
                Files.copy(in, file, StandardCopyOption.REPLACE_EXISTING);
                System.load(file.toString());
            } finally {
                // The loaded mapping outlives its file: deleting now leaves
                // nothing behind, even if the JVM later dies.
                discard(file);
                discard(dir);
            }
        } catch (IOException e) {
            UnsatisfiedLinkError error = new UnsatisfiedLinkError("cannot unpack the bundled native library: " + e);
            error.addSuppressed(notOnPath);
            throw error;
        }
    }

    private static void discard(Path p) {
        try {
            Files.deleteIfExists(p);
        } catch (IOException e) {
            p.toFile().deleteOnExit();
        }
    }
}
