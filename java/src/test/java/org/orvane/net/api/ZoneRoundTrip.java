package org.orvane.net.api;

import java.time.Instant;
import java.util.Date;
import java.util.List;

/**
 * Main class for a JVM of its own: for each time zone named in the
 * arguments, moves the process to it on the .NET side, sends each instant of
 * {@link #INSTANTS} to .NET as a Date and reads it back, printing one line
 * per instant: zone, instant, what .NET received, and the instant read back.
 */
public final class ZoneRoundTrip {
    /**
     * Instants around Central European daylight-saving changes (both instants
     * that share the local time 02:30 on 2024-10-27, and the hour skipped on
     * 2024-03-31), far-away years, before 1601, and a day from the end of
     * .NET's range (a local time past 9999 would be clamped by .NET).
     */
    static final List<String> INSTANTS = List.of(
            "2024-10-27T00:30:00Z", "2024-10-27T01:30:00Z", "2024-03-31T00:59:59.999Z", "2024-03-31T01:00:00Z",
            "2024-07-01T12:00:00.001Z", "1900-01-01T00:00:00Z", "1000-06-15T08:00:00Z", "9999-12-30T12:00:00Z");

    private ZoneRoundTrip() {}

    public static void main(String[] zones) {
        NetType values = ApiFixture.values();
        NetType timeZone = ApiFixture.core().type("System.TimeZoneInfo");
        for (String zone : zones) {
            values.call(void.class, "SetTimeZone", zone);
            String local;
            try (NetObject info = timeZone.get("Local")) {
                local = info.get(String.class, "Id");
            }
            System.out.println("zone " + local);
            for (String instant : INSTANTS) {
                Date date = Date.from(Instant.parse(instant));
                String received = values.call(String.class, "Describe", date);
                Date back = values.call(Date.class, "Echo", date);
                System.out.println(zone + "|" + instant + "|" + received + "|" + back.toInstant());
            }
        }
    }
}
