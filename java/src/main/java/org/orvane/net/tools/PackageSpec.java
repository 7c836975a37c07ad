package org.orvane.net.tools;

import java.util.regex.Pattern;

/** One package as named on the command line, "Id@Version", checked before anything runs. */
final class PackageSpec {
    private static final Pattern ID = Pattern.compile("[A-Za-z0-9_][A-Za-z0-9_.\\-]*");
    /** A NuGet version or version range: digits, letters, dots, dashes, plus, star, brackets, parentheses, commas. */
    private static final Pattern VERSION = Pattern.compile("[A-Za-z0-9_.\\-+*\\[\\](), ]+");
    private static final Pattern PLAIN_VERSION = Pattern.compile("[0-9][A-Za-z0-9_.\\-+]*");

    final String id;
    final String version;

    private PackageSpec(String id, String version) {
        this.id = id;
        this.version = version;
    }

    static PackageSpec parse(String text) {
        int at = text.lastIndexOf('@');
        String id = at < 0 ? text : text.substring(0, at);
        String version = at < 0 ? "" : text.substring(at + 1).trim();
        if (!ID.matcher(id).matches()) {
            throw new IllegalArgumentException("\"" + text + "\" names no NuGet package: write Id@Version, as NodaTime@3.3.7");
        }
        if (version.isEmpty()) {
            throw new IllegalArgumentException(id + ": name its version, as " + id + "@1.2.3 (or a NuGet range, "
                    + id + "@[1.2,2.0))");
        }
        if (!VERSION.matcher(version).matches()) {
            throw new IllegalArgumentException(id + ": \"" + version + "\" is no NuGet version or version range");
        }
        return new PackageSpec(id, version);
    }

    /**
     * The version as a PackageReference takes it: a plain version is pinned
     * (NuGet would take it as a minimum and may pick a higher one), a range
     * or a floating version is kept as written.
     */
    String referenceVersion() {
        return PLAIN_VERSION.matcher(version).matches() ? "[" + version + "]" : version;
    }

    @Override
    public String toString() {
        return id + "@" + version;
    }
}
