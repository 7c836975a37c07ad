package org.orvane.net.loading;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import org.orvane.net.testing.Bridge;

/**
 * Lays the loading fixtures out in a test's own directories: LoadingUser
 * (needs LoadingDep), and the copies of LoadingDep that tell themselves apart
 * by the text of LoadingDep.Origin.Name().
 */
final class Layout {
    /** The copies of LoadingDep; each answers its name from Origin.Name(). */
    static final String FIRST = "first";
    static final String SECOND = "second";
    /** A LoadingDep.dll that is not an assembly. */
    static final String BROKEN = "broken";

    /** The display name of both LoadingDep copies, as LoadingUser refers to it. */
    static final String DEP_NAME = "LoadingDep, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    private Layout() {}

    /** Copies LoadingUser.dll to base/relative (any file name), making directories. */
    static Path user(Path base, String relative) {
        return copy(Bridge.fixture("loading/LoadingUser"), base.resolve(relative));
    }

    /** Puts a LoadingDep.dll of the given copy (FIRST, SECOND or BROKEN) into dir. */
    static Path dep(Path dir, String copy) {
        Path target = dir.resolve("LoadingDep.dll");
        if (copy.equals(BROKEN)) return junk(target);
        return copy(Bridge.fixture("loading/" + copy + "/LoadingDep"), target);
    }

    /** Puts Planted.dll, whose class announces on standard output that it ran, into dir. */
    static Path planted(Path dir) {
        return copy(Bridge.fixture("loading/Planted"), dir.resolve("Planted.dll"));
    }

    /** Writes a file that exists but is no assembly. */
    static Path junk(Path file) {
        try {
            Files.createDirectories(file.getParent());
            return Files.write(file, "not an assembly".getBytes(StandardCharsets.US_ASCII));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /** A directory under base (made if needed). */
    static Path dir(Path base, String name) {
        try {
            return Files.createDirectories(base.resolve(name));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static Path copy(Path from, Path to) {
        try {
            Files.createDirectories(to.getParent());
            return Files.copy(from, to, StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }
}
