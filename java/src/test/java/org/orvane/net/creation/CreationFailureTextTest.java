package org.orvane.net.creation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Base64;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.testing.FreshJvm;

/**
 * In a fresh JVM, each failure writes its full text once to the console, and
 * the composed message is the entry point's prefix followed by exactly that
 * text, character for character; accessGenericNativeProperty leaves it out.
 */
class CreationFailureTextTest {
    /** The console text and the message of each case. */
    private static final Map<String, String[]> CASES = new HashMap<>();
    private static String stdout;

    @BeforeAll
    static void run() {
        // The JVM's own notes (-Xcheck:jni reports the fault handlers Mono installs) go to standard error.
        FreshJvm.Result r = FreshJvm.run(List.of("-XX:+DisplayVMOutputToStderr"), FailureTextMain.class);
        assertEquals(0, r.exitCode, r::toString);
        stdout = r.stdout;
        assertTrue(stdout.endsWith("<<done>>\n"), r::toString);
        for (String block : stdout.split("<<case ")) {
            int name = block.indexOf(">>\n");
            int message = block.indexOf("<<message>>");
            int end = block.indexOf("<<end>>");
            if (name < 0 || message < 0 || end < 0) continue;
            String console = block.substring(name + 3, message);
            String text = new String(Base64.getDecoder().decode(block.substring(message + 11, end)),
                    StandardCharsets.UTF_8);
            CASES.put(block.substring(0, name), new String[] {console, text});
        }
    }

    private static final String INDEXED =
            "System.InvalidOperationException: Indexed property supplied Item this method doesn't support indexed"
                    + " properties";

    /** Case, the entry point's prefix, and the start of the full text. */
    static Stream<Arguments> composed() {
        return Stream.of(
                Arguments.of("createInstanceLibName", "Failure loading library ", "System.TypeLoadException: "),
                Arguments.of("createInstanceLibNameArgs", "Failure loading library: ",
                        "System.MissingMethodException: "),
                Arguments.of("createInstanceLib", "Failure Loading library: ",
                        "System.Reflection.TargetInvocationException: "),
                Arguments.of("accessNativeProperty", "Failure retrieving property: Size ERROR: ",
                        "System.Reflection.AmbiguousMatchException: "),
                Arguments.of("mutateNativeProperty", "Failure mutating property: Item ERROR: ", INDEXED));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("composed")
    void theMessageIsThePrefixAndTheConsoleText(String name, String prefix, String fullTextStart) {
        String[] c = CASES.get(name);
        assertTrue(c != null, () -> "case " + name + " missing from:\n" + stdout);
        String console = c[0];
        assertTrue(console.startsWith(fullTextStart), console);
        assertTrue(console.endsWith("\n"), "the console line ends with a line end");
        String fullText = console.substring(0, console.length() - 1);
        assertEquals(prefix + fullText, c[1]);
    }

    /** Case, the property, and the start of the full text on the console. */
    static Stream<Arguments> rendered() {
        return Stream.of(
                Arguments.of("accessGenericNativeProperty indexed", "Item", INDEXED),
                Arguments.of("accessGenericNativeProperty null", "Nothing", "System.NullReferenceException: "),
                Arguments.of("accessGenericNativeProperty ambiguous", "Size",
                        "System.Reflection.AmbiguousMatchException: "));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rendered")
    void theRenderingReadKeepsTheTextOnTheConsoleOnly(String name, String property, String fullTextStart) {
        String[] c = CASES.get(name);
        assertTrue(c != null, () -> "case " + name + " missing from:\n" + stdout);
        assertTrue(c[0].startsWith(fullTextStart), c[0]);
        assertTrue(c[0].endsWith("\n"), "the console line ends with a line end");
        assertEquals(c[0].indexOf(fullTextStart), c[0].lastIndexOf(fullTextStart), "one console line");
        assertEquals("Failure retrieving property: " + property, c[1]);
    }
}
