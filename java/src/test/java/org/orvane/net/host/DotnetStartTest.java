package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

/**
 * How the .NET 10 library starts CoreCLR: from a runtimeconfig in a private
 * directory under TMPDIR, removed as soon as the runtime runs (or fails to);
 * a start that fails raises IllegalStateException with hostfxr's own
 * messages, on the first call and every later one. (Mono's start reads no
 * files and no installation root: nothing of this applies there.)
 */
class DotnetStartTest {
    @TempDir
    Path tmp;

    @BeforeEach
    void onCoreClr() {
        assumeFalse(RuntimeText.onMono(), "the Mono library starts Mono from its own packages");
    }

    @Test
    void theRuntimeConfigIsGoneOnceTheRuntimeRuns() {
        FreshJvm.Result r = new FreshJvm.Launch(RuntimeStartMain.class).env("TMPDIR", tmp.toString())
                .args(tmp.toString()).limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of("ok", "ok"), r.marked("<<call>>"), r::toString);
        assertEquals(List.of("0"), r.marked("<<left>>"), r::toString);
    }

    @Test
    void aRuntimeConfigThatADeadProcessLeftIsRemovedAndALiveOnesIsKept() throws Exception {
        Process ended = new ProcessBuilder("true").start();
        ended.waitFor();
        Path dead = Files.createDirectory(tmp.resolve("bexil-dotnet-" + ended.pid() + "-abcdef"));
        Path alive = Files.createDirectory(tmp.resolve("bexil-dotnet-" + ProcessHandle.current().pid() + "-abcdef"));
        for (Path d : List.of(dead, alive)) Files.writeString(d.resolve("bexil.runtimeconfig.json"), "{}");

        FreshJvm.Result r = new FreshJvm.Launch(RuntimeStartMain.class).env("TMPDIR", tmp.toString())
                .args(tmp.toString()).limitSeconds(120).run();

        assertEquals(0, r.exitCode, r::toString);
        assertEquals(List.of("ok", "ok"), r.marked("<<call>>"), r::toString);
        assertFalse(Files.exists(dead), r::toString);
        assertTrue(Files.exists(alive.resolve("bexil.runtimeconfig.json")), r::toString);
        assertEquals(List.of("1"), r.marked("<<left>>"), r::toString);
    }

    @ParameterizedTest
    @ValueSource(strings = {"string", "release"})
    void aStartThatFailsRaisesHostfxrsReasonOnEveryCall(String call) throws IOException {
        // An installation root with hostfxr and no framework.
        Path root = tmp.resolve("dotnet");
        Path fxr = realHostfxr();
        Path copy = root.resolve("host/fxr").resolve(fxr.getParent().getFileName()).resolve("libhostfxr.so");
        Files.createDirectories(copy.getParent());
        Files.copy(fxr, copy);
        Path configs = Files.createDirectories(tmp.resolve("tmp"));

        // Either call starts the runtime, deleteHelper(0) included.
        FreshJvm.Result r = new FreshJvm.Launch(RuntimeStartMain.class).env("DOTNET_ROOT", root.toString())
                .env("TMPDIR", configs.toString()).args(configs.toString(), call).limitSeconds(120).run();

        assertEquals(0, r.exitCode, r::toString);
        List<String> calls = r.marked("<<call>>");
        assertEquals(2, calls.size(), r::toString);
        assertTrue(calls.get(0).startsWith("java.lang.IllegalStateException: bexil: cannot start the .NET runtime: "
                + "hostfxr_initialize_for_runtime_config failed (status 0x80008096): "), r::toString);
        assertTrue(calls.get(0).contains("No frameworks were found"), r::toString);
        assertEquals(calls.get(0), calls.get(1), "the same failure again, with no second start");
        // hostfxr's messages are the exception's, not written to standard error.
        assertFalse(r.stderr.contains("No frameworks were found"), r::toString);
        assertEquals(List.of("0"), r.marked("<<left>>"), r::toString);
    }

    /** The libhostfxr.so of the installation that the suite runs on. */
    private static Path realHostfxr() throws IOException {
        String env = System.getenv("DOTNET_ROOT");
        Path root = Path.of(env != null && !env.isEmpty() ? env : "/usr/share/dotnet");
        try (Stream<Path> versions = Files.list(root.resolve("host/fxr"))) {
            return versions.map(v -> v.resolve("libhostfxr.so")).filter(Files::exists).sorted().reduce((a, b) -> b)
                    .orElseThrow(() -> new IllegalStateException("no libhostfxr.so under " + root));
        }
    }
}
