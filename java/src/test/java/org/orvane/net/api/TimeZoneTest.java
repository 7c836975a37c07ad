package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.time.Instant;
import java.time.format.DateTimeFormatter;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.orvane.net.testing.FreshJvm;

/**
 * Dates are the same instant in every local time zone of the .NET side,
 * through daylight-saving changes and across the years .NET holds. The zone
 * is process-wide, so this runs in a JVM of its own.
 */
class TimeZoneTest {
    private static final List<String> ZONES =
            List.of("Europe/Berlin", "Asia/Kathmandu", "America/St_Johns", "Pacific/Kiritimati", "UTC");
    private static final DateTimeFormatter NET_UTC =
            DateTimeFormatter.ofPattern("yyyy-MM-dd'T'HH:mm:ss.SSSSSSS'Z'").withZone(ZoneOffset.UTC);

    @Test
    void datesAreTheSameInstantInEveryZone() {
        // The JVM's own notes (-Xcheck:jni's about Mono's fault handlers) go to standard error.
        FreshJvm.Result r = FreshJvm.run(List.of("-XX:+DisplayVMOutputToStderr"), ZoneRoundTrip.class,
                ZONES.toArray(new String[0]));
        assertEquals(0, r.exitCode, r::toString);
        List<String> expected = new ArrayList<>();
        for (String zone : ZONES) {
            expected.add("zone " + zone);
            for (String instant : ZoneRoundTrip.INSTANTS) {
                Instant i = Instant.parse(instant);
                expected.add(zone + "|" + instant + "|System.DateTime:Local " + NET_UTC.format(i) + "|" + i);
            }
        }
        List<String> lines = new ArrayList<>(r.lines());
        if (!lines.isEmpty() && lines.get(lines.size() - 1).isEmpty()) lines.remove(lines.size() - 1);
        assertEquals(String.join("\n", expected), String.join("\n", lines));
    }
}
