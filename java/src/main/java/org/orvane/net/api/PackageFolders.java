package org.orvane.net.api;

import java.io.IOException;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Properties;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * Folders of assemblies to load from: what {@code bexil restore} writes (one
 * folder per runtime, each with a description of what it holds), or any
 * folder of assemblies such as the output of {@code dotnet publish}.
 */
final class PackageFolders {
    /** The description that restore writes into each runtime's folder. */
    static final String DESCRIPTION = "bexil-packages.properties";

    private PackageFolders() {}

    /**
     * The folder of the running runtime in folder: its subfolder named after
     * the runtime, or folder itself; refused when it was restored for the
     * other runtime only.
     */
    static Path forRuntime(Path folder, String runtime) {
        if (!Files.isDirectory(folder)) throw new IllegalArgumentException("no folder " + folder);
        Path own = folder.resolve(runtime);
        if (Files.isRegularFile(own.resolve(DESCRIPTION))) return own;
        String restoredFor = restoredFor(folder);
        if (restoredFor != null && !restoredFor.equals(runtime)) {
            throw new IllegalArgumentException(folder + " was restored for " + restoredFor + ", and this JVM runs "
                    + runtime + ": restore the packages with --runtime " + runtime + " (or both)");
        }
        if (restoredFor == null) {
            String other = runtime.equals("mono") ? "dotnet" : "mono";
            if (Files.isRegularFile(folder.resolve(other).resolve(DESCRIPTION))) {
                throw new IllegalArgumentException(folder + " holds packages restored for " + other
                        + " only, and this JVM runs " + runtime + ": restore them with --runtime " + runtime
                        + " (or both)");
            }
        }
        return folder;
    }

    /** The runtime a folder's description names, or null for a folder without one. */
    private static String restoredFor(Path folder) {
        Path description = folder.resolve(DESCRIPTION);
        if (!Files.isRegularFile(description)) return null;
        Properties p = new Properties();
        try (Reader r = Files.newBufferedReader(description, StandardCharsets.UTF_8)) {
            p.load(r);
        } catch (IOException e) {
            throw new IllegalArgumentException("cannot read " + description + ": " + e.getMessage(), e);
        }
        return p.getProperty("runtime");
    }

    /** The assembly file of a simple name in a folder; refused, with what the folder holds, if it is not there. */
    static Path assembly(Path folder, String assemblyName) {
        if (!Framework.isSimpleName(assemblyName)) {
            throw new IllegalArgumentException("not an assembly's simple name: \"" + assemblyName + "\"");
        }
        Path file = folder.resolve(assemblyName + ".dll");
        if (Files.isRegularFile(file)) return file;
        String held;
        try (Stream<Path> files = Files.list(folder)) {
            held = files.map(f -> f.getFileName().toString()).filter(n -> n.endsWith(".dll")).sorted()
                    .map(n -> n.substring(0, n.length() - 4)).collect(Collectors.joining(", "));
        } catch (IOException e) {
            held = "(unreadable: " + e.getMessage() + ")";
        }
        throw new IllegalArgumentException("no assembly " + assemblyName + ".dll in " + folder
                + (held.isEmpty() ? ", which holds no assembly" : "; it holds: " + held));
    }
}
