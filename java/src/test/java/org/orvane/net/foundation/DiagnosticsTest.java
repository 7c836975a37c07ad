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
 * it tried, on standard error; nothing without it.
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
    void aTopicThisBuildDoesNotWriteIsRefusedByName() {
        FreshJvm.Result r = FreshJvm.run(List.of("-Dorg.orvane.net.debug=load,nonsense"),
                org.orvane.net.loading.LoadingSteps.class, "byname:mscorlib");
        assertTrue(r.exitCode != 0 && r.stderr.contains("java.lang.IllegalArgumentException: bexil: org.orvane.net.debug "
                + "names the topic \"nonsense\", which this build does not write; its topics are load, resolve, or all"),
                r::toString);
    }
}
