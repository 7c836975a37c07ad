package org.orvane.net.invocation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.orvane.net.invocation.Fixture.NO_TYPES;
import static org.orvane.net.invocation.Fixture.NO_VALUES;
import static org.orvane.net.invocation.Fixture.assertCallFailure;

import java.time.LocalDateTime;
import java.time.ZoneId;
import java.util.List;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

/** Results rendered into a result holder by the generic call entry points. */
class ResultHolderTest {
    private static org.orvane.net.Object shapes;
    private org.orvane.net.Object holder;
    private String previousCulture;

    @BeforeAll
    static void createShapes() {
        shapes = Fixture.create("Invocation.Shapes");
    }

    @AfterAll
    static void releaseShapes() {
        Bridge.release(shapes.plongObj);
    }

    @BeforeEach
    void newHolder() {
        holder = Bridge.holder();
        previousCulture = Fixture.setCulture("en-US");
    }

    @AfterEach
    void release() {
        Fixture.setCulture(previousCulture);
        Bridge.release(holder.plongObj);
    }

    private void render(String method, Object... intArguments) {
        shapes.invokeGenericNative(method, intArguments, RenderInZone.integers(intArguments.length), holder);
    }

    private List<String> contents() {
        return List.of(String.valueOf(Bridge.holderType(holder)), String.valueOf(Bridge.holderValue(holder)));
    }

    /** The fixed layout, with the culture's time separator and the local offset at that moment. */
    static String layout(LocalDateTime t, String timeSeparator, ZoneId zone) {
        String offset = zone.getRules().getOffset(t).getId();
        if (offset.equals("Z")) offset = "+00:00";
        return String.format("%04d-%02d-%02d %02d%s%02d%s%02d%s", t.getYear(), t.getMonthValue(), t.getDayOfMonth(),
                t.getHour(), timeSeparator, t.getMinute(), timeSeparator, t.getSecond(), offset);
    }

    @Test
    void aFreshHolderHasNeitherText() {
        assertNull(Bridge.holderType(holder));
        assertNull(Bridge.holderValue(holder));
    }

    @ParameterizedTest(name = "{0}({1}) renders {2} {3}")
    @CsvSource(delimiter = '|', value = {
        "FortyTwo |    | System.Int32  | 42",
        "Twice    | 21 | System.Int32  | 42",
        "Plain    |    | System.String | plain text",
        "Pick     | 7  | System.String | Int32:7",
    })
    void theTypeFullNameAndTheResultsOwnText(String method, String argument, String type, String value) {
        if (argument == null) render(method);
        else render(method, argument);
        assertEquals(List.of(type, value), contents());
    }

    @Test
    void wholeNumbersRenderTheirOwnTextAcrossTheSmallNumbersTableAndBeyond() {
        // Twice(v) is 2v: 0, 2, 1022 from the table, 1024 and -2 made each time; each twice.
        String[][] cases = {{"0", "0"}, {"1", "2"}, {"511", "1022"}, {"512", "1024"}, {"-1", "-2"}};
        for (int round = 0; round < 2; round++) {
            for (String[] c : cases) {
                render("Twice", c[0]);
                assertEquals(List.of("System.Int32", c[1]), contents(), "Twice(" + c[0] + ")");
            }
        }
        // A negative number takes the culture's minus sign, a small one none.
        String before = Fixture.callStatic("Invocation.Locale", "SetNegativeSign", new Object[] {"~"},
                new String[] {"java.lang.String"});
        try {
            render("Twice", "~1");
            assertEquals(List.of("System.Int32", "~2"), contents());
            render("Twice", "3");
            assertEquals(List.of("System.Int32", "6"), contents());
        } finally {
            Fixture.setCulture(before);
        }
    }

    @Test
    void theStaticEntryPointRendersTheSameWay() {
        org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(), "Invocation.Statics", "Add",
                new Object[] {"40", "2"}, new String[] {"java.lang.Integer", "java.lang.Integer"}, holder);
        assertEquals(List.of("System.Int32", "42"), contents());
    }

    @Test
    void theTextIsToStringUnderTheCallingThreadsCulture() {
        Fixture.underCulture("de-DE", () -> {
            shapes.invokeGenericNative("Echo", new Object[] {"1,5"}, new String[] {"java.lang.Double"}, holder);
            assertEquals(List.of("System.Double", "1,5"), contents());
        });
    }

    @Test
    void aSecondRenderingReplacesBothTexts() {
        render("Plain");
        render("FortyTwo");
        assertEquals(List.of("System.Int32", "42"), contents());
    }

    @Test
    void datesUseTheFixedLayoutWithTheLocalOffset() {
        ZoneId local = ZoneId.systemDefault();
        for (LocalDateTime t : RenderInZone.TIMES) {
            render("MakeDate", RenderInZone.dateArguments(t));
            assertEquals(List.of("System.DateTime", layout(t, ":", local)), contents());
        }
    }

    /**
     * The separator is the culture's, as the runtime's culture data have it:
     * CoreCLR's (from ICU) give da-DK a point, Mono's a colon.
     */
    @ParameterizedTest(name = "under {0}")
    @CsvSource({"fi-FI, ., .", "da-DK, :, ."})
    void datesUseTheCulturesTimeSeparator(String culture, String onMono, String onDotnet) {
        LocalDateTime t = LocalDateTime.of(2024, 7, 5, 14, 7, 9);
        Fixture.underCulture(culture, () -> {
            String separator = Fixture.callStatic("Invocation.Locale", "TimeSeparator", NO_VALUES, NO_TYPES);
            assertEquals(RuntimeText.pick(onMono, onDotnet), separator);
            render("MakeDate", RenderInZone.dateArguments(t));
            assertEquals(List.of("System.DateTime", layout(t, separator, ZoneId.systemDefault())), contents());
        });
    }

    @Test
    void datesCarryTheOffsetOfTheLocalZoneAtThatDate() {
        List<String> zones = List.of("America/New_York", "Asia/Kolkata");
        FreshJvm.Result r = FreshJvm.run(Fixture.QUIET_VM, RenderInZone.class, zones.toArray(new String[0]));
        assertEquals(0, r.exitCode, r::toString);
        StringBuilder expected = new StringBuilder();
        for (String zone : zones) {
            for (LocalDateTime t : RenderInZone.TIMES) expected.append(layout(t, ":", ZoneId.of(zone))).append('\n');
        }
        assertEquals(expected.toString(), r.stdout, r::toString);
    }

    @Test
    void aNullResultFailsBeforeAnythingIsWritten() {
        render("FortyTwo");
        assertCallFailure("ReturnsNull", "System.NullReferenceException: ", () -> render("ReturnsNull"));
        assertEquals(List.of("System.Int32", "42"), contents());
    }

    @Test
    void aVoidMethodLeavesTheHolderAsItWas() {
        render("FortyTwo");
        render("Nothing");
        org.orvane.net.Object.invokeStaticGenericNative(Fixture.assembly(), "Invocation.Statics", "Nothing",
                NO_VALUES, NO_TYPES, holder);
        assertEquals(List.of("System.Int32", "42"), contents());
    }

    @Test
    void aToStringThatRaisesLeavesTheNewTypeWithTheOldValue() {
        render("FortyTwo");
        String fullText = assertCallFailure("MakeUnprintable", "System.NotSupportedException: no text for this object",
                () -> render("MakeUnprintable"));
        assertEquals(List.of("Invocation.Unprintable", "42"), contents(), fullText);
    }

    @Test
    void aTypeNamedDateTimeThatIsNotSystemDateTimeFailsBeforeAnythingIsWritten() {
        render("FortyTwo");
        assertCallFailure("MakeOddDate", "System.InvalidCastException: ", () -> render("MakeOddDate"));
        assertEquals(List.of("System.Int32", "42"), contents());
    }

    @Test
    void aDateThatTheCultureCannotRenderLeavesTheNewTypeWithTheOldValue() {
        render("FortyTwo");
        // The Um al-Qura calendar of ar-SA starts in 1900: year 1 has no text there.
        Fixture.underCulture("ar-SA", () -> assertCallFailure("MakeDate", "System.ArgumentOutOfRangeException: ",
                () -> render("MakeDate", "1", "1", "1", "0", "0", "0")));
        assertEquals(List.of("System.DateTime", "42"), contents());
    }

    @Test
    void aHolderReadsBackThroughInvokeForStringOnItsOwnWrapper() {
        render("Pick", "5");
        assertEquals("Int32:5", holder.invokeForString("getValue"));
        assertEquals("System.String", holder.invokeForString("getType"));
    }
}
