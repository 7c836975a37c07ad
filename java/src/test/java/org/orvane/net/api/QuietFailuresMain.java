package org.orvane.net.api;

import org.orvane.net.NetException;

/** Main class for a JVM of its own: three API calls that fail in .NET, between markers on standard output. */
public final class QuietFailuresMain {
    private QuietFailuresMain() {}

    public static void main(String[] args) {
        NetType values = ApiFixture.values();
        System.out.println("<<start>>");
        System.out.flush();
        int failures = 0;
        for (Runnable call : new Runnable[] {() -> values.call("Fail", "boom"), () -> values.call("NoSuchMethod"),
            () -> ApiFixture.assembly().type("Api.NoSuchType").newInstance()}) {
            try {
                call.run();
            } catch (NetException expected) {
                failures++;
            }
        }
        System.out.println(failures + " failures");
        System.out.println("<<end>>");
    }
}
