package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.orvane.net.invocation.Fixture.WRAPPER;
import static org.orvane.net.invocation.Fixture.assertCallFailure;
import static org.orvane.net.testing.Bridge.BRIDGE;
import static org.orvane.net.testing.Bridge.wrap;

import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.testing.Bridge;

/**
 * Typed arguments as the called method receives them. Each value goes
 * through invokeGenericNative to Shapes.Describe, which answers the value's
 * .NET type name and its invariant text; the calling thread's culture is
 * set on the .NET side, en-US unless a test says otherwise.
 */
class ArgumentDecodingTest {
    private static org.orvane.net.Object shapes;
    private static org.orvane.net.Object holder;
    private String previousCulture;

    @BeforeAll
    static void createShapes() {
        shapes = Fixture.create("Invocation.Shapes");
        holder = Bridge.holder();
    }

    @AfterAll
    static void release() {
        Bridge.release(shapes.plongObj, holder.plongObj);
    }

    @BeforeEach
    void fixCulture() {
        previousCulture = Fixture.setCulture("en-US");
    }

    @AfterEach
    void restoreCulture() {
        Fixture.setCulture(previousCulture);
    }

    private static String decoded(Object[] values, String[] types) {
        String method = values.length == 2 ? "Pair" : "Describe";
        shapes.invokeGenericNative(method, values, types, holder);
        return Bridge.holderValue(holder);
    }

    private static String decoded(String javaType, Object value) {
        return decoded(new Object[] {value}, new String[] {javaType});
    }

    @ParameterizedTest(name = "{0} \"{1}\" -> {2}")
    @CsvSource(delimiter = '|', value = {
        "java.lang.String     | héllo, wörld 🎉        | System.String:héllo, wörld 🎉",
        "java.lang.String     | [null]                 | System.String:[null]",
        "java.lang.String     | ''                     | System.String:",
        "java.lang.Integer    | -17                    | System.Int32:-17",
        "java.lang.Double     | 1.5                    | System.Double:1.5",
        "java.lang.Float      | 0.1                    | System.Double:0.1",
        "java.lang.Character  | x                      | System.Char:x",
        "java.lang.Byte       | 255                    | System.Byte:255",
        "java.lang.Boolean    | true                   | System.Boolean:True",
        "java.lang.Long       | 9007199254740993       | System.Int64:9007199254740993",
        "java.lang.Short      | -32768                 | System.Int16:-32768",
        "java.math.BigDecimal | 12345678901234567890.5 | System.Decimal:12345678901234567890.5",
        "java.util.Date       | 2024-03-05 14:07:09    | System.DateTime:2024-03-05 14:07:09",
    })
    void everyRowOfTheTypeTableConvertsToItsNetType(String javaType, String text, String expected) {
        assertEquals(expected, decoded(javaType, text));
    }

    @ParameterizedTest(name = "{0} \"{1}\": en-US {2}, de-DE {3}")
    @CsvSource(delimiter = '|', value = {
        "java.lang.Double     | 1.5        | System.Double:1.5                   | System.Double:15",
        "java.lang.Double     | 1,5        | System.Double:15                    | System.Double:1.5",
        "java.lang.Float      | 2,25       | System.Double:225                   | System.Double:2.25",
        "java.math.BigDecimal | 0,5        | System.Decimal:5                    | System.Decimal:0.5",
        "java.util.Date       | 03/04/2024 | System.DateTime:2024-03-04 00:00:00 | System.DateTime:2024-04-03 00:00:00",
    })
    void textIsReadUnderTheCallingThreadsCulture(String javaType, String text, String enUs, String deDe) {
        assertEquals(enUs, decoded(javaType, text));
        Fixture.underCulture("de-DE", () -> assertEquals(deDe, decoded(javaType, text)));
    }

    @Test
    void eachJavaThreadDecodesUnderItsOwnCulture() throws InterruptedException {
        AtomicReference<Object> seen = new AtomicReference<>();
        String previous = Fixture.setCulture("de-DE");
        try {
            Thread other = new Thread(() -> {
                try {
                    Fixture.setCulture("en-GB");
                    org.orvane.net.Object own = Bridge.holder();
                    shapes.invokeGenericNative("Describe", new Object[] {"1.5"}, new String[] {"java.lang.Double"}, own);
                    seen.set(Bridge.holderValue(own));
                    Bridge.release(own.plongObj);
                } catch (RuntimeException e) {
                    seen.set(e);
                }
            });
            other.start();
            other.join();
            assertEquals("System.Double:1.5", seen.get());
            assertEquals("System.Double:15", decoded("java.lang.Double", "1.5"));
        } finally {
            Fixture.setCulture(previous);
        }
    }

    @ParameterizedTest(name = "{0} \"{1}\" fails with {2}")
    @CsvSource(delimiter = '|', value = {
        "java.lang.Character | ab         | System.FormatException",
        "java.lang.Byte      | 300        | System.OverflowException",
        "java.lang.Integer   | 1.5        | System.FormatException",
        "java.lang.Boolean   | yes        | System.FormatException",
        "java.util.Date      | not a date | System.FormatException",
        // Names outside the table, compared exactly: no conversion is tried.
        "java.lang.Object    | 42         | System.NullReferenceException",
        "java.lang.integer   | 42         | System.NullReferenceException",
        "System.Int32        | 42         | System.NullReferenceException",
        "java.lang.Integer\u0000x | 42   | System.NullReferenceException",
    })
    void textThatDoesNotDecodeFailsInsideTheGuard(String javaType, String text, String error) {
        assertCallFailure("Describe", error + ":", () -> decoded(javaType, text));
    }

    @ParameterizedTest(name = "[NULL] typed {0} is null")
    @CsvSource({"java.lang.Integer", "java.lang.String", "java.util.Date", "java.lang.Character", "java.lang.Object",
        "System.Int32"})
    void theNullMarkerIsNullWhateverTheTypeName(String javaType) {
        // A constructor taking object receives the null (a method lookup could not: null has no type).
        assertEquals("null", Fixture.probe(javaType, "[NULL]"));
    }

    @Test
    void aWrapperArgumentIsTheObjectBehindItsHandleWithoutConversion() {
        long text = BRIDGE.nativeString("[NULL]");
        try {
            assertEquals("System.String:[NULL]", decoded(WRAPPER, wrap(text)));
            assertEquals("Invocation.Shapes:Invocation.Shapes", decoded(WRAPPER, shapes));
        } finally {
            Bridge.release(text);
        }
    }

    @Test
    void valuesAreDecodedInOrderEachByItsOwnTypeName() {
        assertEquals("System.Int32:7|System.String:7",
                decoded(new Object[] {"7", "7"}, new String[] {"java.lang.Integer", "java.lang.String"}));
        assertEquals("System.Char:7|System.Decimal:7",
                decoded(new Object[] {"7", "7"}, new String[] {"java.lang.Character", "java.math.BigDecimal"}));
    }

    @Test
    void typeNamesBeyondTheValuesAreIgnoredAndMissingOnesFail() {
        assertEquals("System.Int32:5",
                decoded(new Object[] {"5"}, new String[] {"java.lang.Integer", "no.such.Type", "java.lang.Object"}));
        assertCallFailure("Pair", "System.IndexOutOfRangeException:",
                () -> decoded(new Object[] {"1", "2"}, new String[] {"java.lang.Integer"}));
    }

    @Test
    void aValueThatIsNotAJavaStringIsRefusedInsideTheGuard() {
        assertCallFailure("Describe", "System.ArgumentException:", () -> decoded("java.lang.Integer", 5));
    }
}
