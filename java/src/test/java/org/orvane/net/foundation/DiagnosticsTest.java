package org.orvane.net.foundation;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.FreshJvm;

/**
 * -Dorg.orvane.net.debug: which library was loaded from where, each assembly
 * load and what it gave, each request of the resolve handler and the paths
 * it tried, the member each call chose, and the calls that took long, on
 * standard error; nothing without it.
 */
class DiagnosticsTest {
    @TempDir
    Path base;

    @Test
    void loadAndResolveSayWhatTheyDid() throws IOException {
        Path user = Files.createDirectories(base.resolve("lib")).resolve("LoadingUser.dll");
        Files.copy(Bridge.fixture("loading/LoadingUser"), user);
        Path remembered = Files.createDirectories(base.resolve("deps"));
        Files.copy(Bridge.fixture("loading/second/LoadingDep"), remembered.resolve("LoadingDep.dll"));
        String[] steps = {"load:" + remembered.resolve("absent.dll"), "load:" + user, "use"};

        FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=load,resolve"),
                org.orvane.net.loading.LoadingSteps.class, steps);

        assertEquals(0, r.exitCode, r::toString);
        List<String> lines = r.stderr.lines().filter(l -> l.startsWith("bexil[")).toList();
        assertTrue(lines.get(0).startsWith("bexil[load] ") && lines.get(0).contains("the native library "), r::toString);
        assertTrue(lines.contains("bexil[load] file " + user + ": LoadingUser, Version=0.0.0.0, Culture=neutral, "
                + "PublicKeyToken=null"), r::toString);
        assertTrue(lines.stream().anyMatch(l -> l.startsWith("bexil[load] file " + remembered.resolve("absent.dll")
                + ": failed, ")), r::toString);
        assertTrue(lines.stream().anyMatch(l -> l.startsWith("bexil[resolve] the runtime asks for LoadingDep, ")),
                r::toString);
        assertTrue(lines.contains("bexil[resolve]   tried " + user.getParent().resolve("LoadingDep.dll")
                + ": no such file"), r::toString);
        assertTrue(lines.contains("bexil[resolve]   tried " + remembered.resolve("LoadingDep.dll")
                + ": found, loading it"), r::toString);

        FreshJvm.Result quiet = FreshJvm.run(org.orvane.net.loading.LoadingSteps.class, steps);
        assertEquals(0, quiet.exitCode, quiet::toString);
        assertFalse(quiet.stderr.contains("bexil["), quiet::toString);
    }

    @Test
    void bindSaysWhichMemberACallChoseOnceAndCallsSaysWhatTookLong() {
        FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=bind,calls",
                "-Dorg.orvane.net.debug.slowCallMillis=0"), DiagnosticsMain.class);
        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of("5"), r.marked("<<api>>"), r::toString);
        List<String> lines = r.stderr.lines().filter(l -> l.startsWith("bexil[")).toList();
        // Chosen once, the second call finds it remembered.
        assertEquals(1, lines.stream().filter(l -> l.equals("bexil[bind] Foundation.Target.Add(Int32, Int32): "
                + "Foundation.Target.Add(Int32, Int32), by the arguments' run-time types")).count(), r::toString);
        // With a threshold of 0 every call is slow: both raw calls and the API's.
        assertEquals(2, lines.stream().filter(l -> l.matches("bexil\\[calls\\] invokeNative took [0-9.]+ ms")).count(),
                r::toString);
        assertTrue(lines.stream().anyMatch(l -> l.matches("bexil\\[calls\\] Java API call of Add took [0-9.]+ ms")),
                r::toString);
        assertTrue(lines.stream().allMatch(l -> l.startsWith("bexil[bind] ") || l.startsWith("bexil[calls] ")),
                r::toString);

        // The default threshold, 100 ms: these calls are quick.
        FreshJvm.Result quick = FreshJvm.run(List.of("-Dorg.orvane.net.debug=calls"), DiagnosticsMain.class);
        assertEquals(0, quick.exitCode, quick::toString);
        assertTrue(quick.stderr.lines().noneMatch(l -> l.contains("invokeNative took")), quick::toString);
    }

    @Test
    void anUnknownTopicOrThresholdIsRefusedByName() {
        FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=load,nonsense"),
                org.orvane.net.loading.LoadingSteps.class, "byname:mscorlib");
        assertTrue(r.exitCode != 0 && r.stderr.contains("java.lang.IllegalArgumentException: bexil: org.orvane.net.debug "
                + "names the topic \"nonsense\"; the topics are load, resolve, bind, calls, or all"), r::toString);
        FreshJvm.Result slow = FreshJvm.run(List.of("-Dorg.orvane.net.debug=calls",
                "-Dorg.orvane.net.debug.slowCallMillis=soon"), org.orvane.net.loading.LoadingSteps.class, "byname:mscorlib");
        assertTrue(slow.exitCode != 0 && slow.stderr.contains("java.lang.IllegalArgumentException: bexil: "
                + "org.orvane.net.debug.slowCallMillis must be a number of milliseconds, not \"soon\""), slow::toString);
    }
}
