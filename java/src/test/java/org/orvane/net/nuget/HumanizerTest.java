package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.NetException;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * Humanizer, as built for netstandard2.0, through the Java API. Its extension
 * methods are static calls, most of them with optional parameters left out.
 */
class HumanizerTest {
    private static NetAssembly humanizer;
    private static String previousCulture;

    @BeforeAll
    static void load() {
        humanizer = Libraries.humanizer();
        previousCulture = Libraries.useCulture("en-US");
    }

    @AfterAll
    static void release() {
        Libraries.useCulture(previousCulture);
        humanizer.close();
    }

    @Test
    void loadsByItsOwnName() {
        assertTrue(humanizer.get(String.class, "FullName").startsWith("Humanizer, Version=2.14.0.0,"));
    }

    @ParameterizedTest(name = "{0}.{1}({2}) -> {3}")
    @CsvSource(delimiter = '|', value = {
        // Pluralize(string, bool inputIsKnownToBeSingular = true), the only method of that name.
        "InflectorExtensions     | Pluralize       | person          | people",
        // Singularize(string, bool = true, bool = false).
        "InflectorExtensions     | Singularize     | people          | person",
        // Humanize(string) takes the argument as it is.
        "StringHumanizeExtensions| Humanize        | PascalCaseInput | Pascal case input",
        "RomanNumeralExtensions  | FromRoman       | MMXXIV          | 2024",
    })
    void staticCallsOnText(String type, String method, String arg, String expected) {
        NetType t = humanizer.type("Humanizer." + type);
        assertEquals(expected, t.call(Object.class, method, arg).toString());
    }

    @ParameterizedTest(name = "{0}.{1}({2}) -> {3}")
    @CsvSource(delimiter = '|', value = {
        // ToWords(int, CultureInfo = null) among ten overloads, whose other Int32 ones need a second argument.
        "NumberToWordsExtension | ToWords        | 42   | forty-two",
        "NumberToWordsExtension | ToOrdinalWords | 3    | third",
        "RomanNumeralExtensions | ToRoman        | 2024 | MMXXIV",
    })
    void staticCallsOnNumbers(String type, String method, int arg, String expected) {
        assertEquals(expected, humanizer.type("Humanizer." + type).call(String.class, method, arg));
    }

    @Test
    void theRuntimesOwnSelectionIsKeptBesideOverloadsWithDefaults() {
        NetType quantity = humanizer.type("Humanizer.ToQuantityExtensions");
        // The runtime's selection, ToQuantity(string, double) by widening, is kept over
        // ToQuantity(string, int, ShowQuantityAs = Numeric); both write the same text.
        assertEquals("5 cases", quantity.call(String.class, "ToQuantity", "case", 5));
        assertEquals("1 case", quantity.call(String.class, "ToQuantity", "case", 1));
    }

    @Test
    void aStructIsCreatedReadAndPassedToAMethodWithDefaults() {
        try (NetObject size = humanizer.newInstance("Humanizer.Bytes.ByteSize", 1536.0)) {
            assertEquals(1.5, size.get(double.class, "Kilobytes"));
            assertEquals("1.5 KB", size.call(String.class, "ToString"));
            // Humanize(ByteSize, string format = null).
            assertEquals("1.5 KB", humanizer.type("Humanizer.ByteSizeExtensions").call(String.class, "Humanize", size));
        }
    }

    @Test
    void datesAreHumanizedWithEveryOptionalParameterLeftOut() {
        // Humanize(DateTime, bool? utcDate = null, DateTime? dateToCompareAgainst = null, CultureInfo culture = null).
        try (NetAssembly core = NetAssembly.coreLibrary();
                NetObject now = core.type("System.DateTime").get("UtcNow");
                NetObject earlier = now.call("AddHours", -3.0)) {
            assertEquals("3 hours ago",
                    humanizer.type("Humanizer.DateHumanizeExtensions").call(String.class, "Humanize", earlier));
        }
    }

    @Test
    void aStaticPropertyIsWrittenAndReadBack() {
        NetType configurator = humanizer.type("Humanizer.Configuration.Configurator");
        try (NetObject previous = configurator.get("DateTimeHumanizeStrategy");
                NetObject precise = humanizer.newInstance(
                        "Humanizer.DateTimeHumanizeStrategy.PrecisionDateTimeHumanizeStrategy", 0.75)) {
            configurator.set("DateTimeHumanizeStrategy", precise);
            try (NetObject now = configurator.get("DateTimeHumanizeStrategy")) {
                assertEquals("Humanizer.DateTimeHumanizeStrategy.PrecisionDateTimeHumanizeStrategy", now.typeName());
            } finally {
                configurator.set("DateTimeHumanizeStrategy", previous);
            }
        }
    }

    @Test
    void anInstanceMethodWithADefaultChangesWhatLaterCallsSee() {
        NetType inflector = humanizer.type("Humanizer.InflectorExtensions");
        try (NetObject vocabulary = humanizer.type("Humanizer.Inflections.Vocabularies").get("Default")) {
            // AddIrregular(string singular, string plural, bool matchEnding = true).
            vocabulary.call(void.class, "AddIrregular", "bexil", "bexilim");
        }
        assertEquals("bexilim", inflector.call(String.class, "Pluralize", "bexil"));
    }

    @Test
    void errorsAreTheLibrarysOwnAndAnArgumentNoOverloadTakesNamesThem() {
        NetException invalid = assertThrows(NetException.class,
                () -> humanizer.type("Humanizer.RomanNumeralExtensions").call(int.class, "FromRoman", "ABC"));
        assertEquals("System.ArgumentException", invalid.getNetType());
        assertTrue(invalid.getMessage().startsWith("Empty or invalid Roman numeral string"), invalid.getMessage());
        assertEquals("input", invalid.getNetObject().get(String.class, "ParamName"));
        // No ToWords takes a Double, with or without defaults: the overloads of that name are listed.
        NetException none = assertThrows(NetException.class,
                () -> humanizer.type("Humanizer.NumberToWordsExtension").call(String.class, "ToWords", 1.5));
        assertEquals("System.MissingMethodException", none.getNetType());
        assertTrue(none.getMessage().startsWith("no public static method ToWords(Double) on "
                + "Humanizer.NumberToWordsExtension; candidates: static ToWords(Int32, CultureInfo = null)"),
                none.getMessage());
    }
}
