package org.orvane.net.creation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.creation.Net.LIB;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * Assemblies named by display name, in fresh JVMs started in a chosen
 * working directory: found by the runtime's own probing (the application
 * base, and Mono's GAC or CoreCLR's framework directory) and, once a
 * loadAssmbly has registered the resolve handler, beside loaded assemblies'
 * files and in remembered directories.
 */
class DisplayNameResolutionTest {
    private static final String COUNTED = "Creation.Counted";
    private static final String XML =
            "System.Xml, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

    @TempDir
    Path temp;

    private Path dirWith(String name, String... fixtures) throws IOException {
        Path dir = Files.createDirectories(temp.resolve(name)).toRealPath();
        for (String f : fixtures) Files.copy(Bridge.fixture(f), dir.resolve(f + ".dll"));
        return dir;
    }

    /** Runs the steps in a child JVM started in directory; the result line of each step. */
    private static Map<String, String> steps(Path directory, String... steps) {
        return steps(directory, java.util.List.of(), steps);
    }

    private static Map<String, String> steps(Path directory, java.util.List<String> jvmOptions, String... steps) {
        String out = JvmInDirectory.run(directory, jvmOptions, DisplayNameMain.class, steps);
        Map<String, String> results = new HashMap<>();
        for (String line : out.split("\n")) {
            int end = line.indexOf(">> ");
            if (line.startsWith("<<") && end > 0) results.put(line.substring(2, end), line.substring(end + 3));
        }
        for (String s : steps) assertTrue(results.containsKey(s), () -> "no result for " + s + " in:\n" + out);
        return results;
    }

    @Test
    void theRuntimeFindsAssembliesInTheApplicationBaseAndTheGac() throws IOException {
        Path base = dirWith("base", "Creation");
        String creation = "OK " + base.resolve("Creation.dll");
        Map<String, String> r = steps(base, "base", "create|Creation|" + COUNTED, "create|" + LIB + "|" + COUNTED,
                "createArgs|Creation|" + COUNTED, "create|mscorlib|System.Text.StringBuilder",
                "create|" + XML + "|System.Xml.XmlDocument");
        // The application base is the working directory the runtime started in
        // (CoreCLR writes it with a "/" at the end, as .NET does).
        assertEquals("OK " + base, r.get("base").replaceFirst("(.)/$", "$1"));
        assertEquals(creation, r.get("create|Creation|" + COUNTED));
        assertEquals(creation, r.get("create|" + LIB + "|" + COUNTED));
        assertEquals(creation, r.get("createArgs|Creation|" + COUNTED));
        // The types' own files: Mono's mscorlib and GAC; on CoreCLR, "mscorlib" and
        // "System.Xml" are facades of the framework, which forward to the assemblies
        // that define the types.
        String corlib = r.get("create|mscorlib|System.Text.StringBuilder");
        assertTrue(corlib.startsWith("OK /") && corlib.endsWith(
                RuntimeText.pick("/mscorlib.dll", "/Microsoft.NETCore.App/" + frameworkVersion(corlib)
                        + "/System.Private.CoreLib.dll")), corlib);
        String xml = r.get("create|" + XML + "|System.Xml.XmlDocument");
        assertTrue(xml.startsWith("OK /") && xml.contains(RuntimeText.pick("/gac/System.Xml/",
                "/Microsoft.NETCore.App/" + frameworkVersion(xml) + "/System.Private.Xml.dll")), xml);
    }

    @Test
    void aWorkingDirectoryWhosePathHoldsAColonIsProbedToo() throws IOException {
        // .NET's probing paths are a list split at ':', which this path must not become.
        Path base = dirWith("app:base", "Creation");
        String creation = "OK " + base.resolve("Creation.dll");
        Map<String, String> r = steps(base, "base", "create|Creation|" + COUNTED, "create|" + LIB + "|" + COUNTED);
        assertEquals("OK " + base, r.get("base").replaceFirst("(.)/$", "$1"));
        assertEquals(creation, r.get("create|Creation|" + COUNTED));
        assertEquals(creation, r.get("create|" + LIB + "|" + COUNTED));
    }

    @Test
    void probingTheWorkingDirectoryCanBeTurnedOff() throws IOException {
        Path base = dirWith("base", "Creation");
        String create = "create|" + LIB + "|" + COUNTED;
        Map<String, String> r = steps(base, java.util.List.of("-Dorg.orvane.net.probeWorkingDirectory=false"), create,
                "create|" + XML + "|System.Xml.XmlDocument");
        assertTrue(r.get(create).startsWith("FAIL Failure loading library System.IO.FileNotFoundException"),
                r.get(create));
        assertTrue(r.get("create|" + XML + "|System.Xml.XmlDocument").startsWith("OK /"), r::toString);
    }

    /** The version folder of the framework in a path under shared/Microsoft.NETCore.App/. */
    private static String frameworkVersion(String path) {
        String marker = "/Microsoft.NETCore.App/";
        int at = path.indexOf(marker);
        return at < 0 ? "?" : path.substring(at + marker.length()).replaceFirst("/.*", "");
    }

    @Test
    void theResolveHandlerLooksBesideALoadedAssemblysFile() throws IOException {
        Path empty = dirWith("empty");
        Path beside = dirWith("beside", "CreationNeighbour", "Creation");
        String first = "create|" + LIB + "|" + COUNTED;
        Map<String, String> r = steps(empty, first, "load|" + beside.resolve("CreationNeighbour.dll"),
                "create|Creation|" + COUNTED, "createArgs|" + LIB + "|" + COUNTED);
        // Before the first loadAssmbly only the runtime's probing takes part.
        assertTrue(r.get(first).startsWith("FAIL Failure loading library System.IO.FileNotFoundException"),
                r.get(first));
        // Mono asks the handler for the name as given: without a comma it has no
        // short name. CoreCLR asks for the name's full form, which the handler finds.
        String shortName = r.get("create|Creation|" + COUNTED);
        if (RuntimeText.onMono()) {
            assertTrue(shortName.startsWith("FAIL Failure loading library System.Argument"), shortName);
        } else {
            assertEquals("OK " + beside.resolve("Creation.dll"), shortName);
        }
        assertEquals("OK " + beside.resolve("Creation.dll"), r.get("createArgs|" + LIB + "|" + COUNTED));
    }

    @Test
    void theResolveHandlerLooksInRememberedDirectories() throws IOException {
        Path empty = dirWith("empty");
        Path remembered = dirWith("remembered", "Creation");
        String first = "createArgs|" + LIB + "|" + COUNTED;
        String load = "load|" + remembered.resolve("absent.dll");
        // The failed load still registers the handler and remembers its directory.
        Map<String, String> r = steps(empty, first, load, "create|" + LIB + "|" + COUNTED);
        assertTrue(r.get(first).startsWith("FAIL Failure loading library: System.IO.FileNotFoundException"),
                r.get(first));
        assertTrue(r.get(load).startsWith("FAIL Failure Loading library: "), r.get(load));
        assertEquals("OK " + remembered.resolve("Creation.dll"), r.get("create|" + LIB + "|" + COUNTED));
    }
}
