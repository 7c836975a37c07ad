package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.loading.LoadingSteps.Outcome;
import org.orvane.net.testing.RuntimeText;

/**
 * The first loadAssmbly of a process registers the resolve handler, once,
 * whatever its own load does; loadAssmblyByName registers nothing. Each case
 * starts a fresh JVM, in a directory holding LoadingUser.dll, through which
 * the count of AssemblyResolve handlers is read after the first calls. On
 * Mono, registration also shows in a load by a name without a comma: the
 * handler fails it with an argument error, while the runtime alone reports
 * that it cannot find the file. (CoreCLR hands the handler the name's full
 * form, which has commas, so there the two fail alike.)
 */
class RegistrationTest {
    @TempDir
    Path base;

    static Stream<Arguments> firstCalls() {
        // "@" stands for the test's directory, where lib/LoadingUser.dll exists.
        return Stream.of(
                Arguments.of(List.of("byname:mscorlib"), true, false),
                Arguments.of(List.of("byname:Nowhere, Version=1.0.0.0"), false, false),
                Arguments.of(List.of("byname:mscorlib", "byname:LoadingDep"), true, false),
                Arguments.of(List.of("load:@/lib/LoadingUser.dll"), true, true),
                Arguments.of(List.of("load:@/absent/absent.dll"), false, true),
                Arguments.of(List.of("load:/"), false, true),
                Arguments.of(List.of("load:LoadingUser.dll"), false, true),
                Arguments.of(List.of("load:@/lib/LoadingUser.dll", "load:@/lib/LoadingUser.dll",
                        "load:@/absent/absent.dll"), true, true));
    }

    @ParameterizedTest(name = "{0}: first call succeeds = {1}, registers = {2}")
    @MethodSource("firstCalls")
    void onlyLoadingAFileRegistersTheHandlerAndOnlyOnce(List<String> first, boolean firstSucceeds,
            boolean registers) {
        Path user = Layout.user(base, "lib/LoadingUser.dll");
        Path cwd = Layout.user(base, "cwd/LoadingUser.dll").getParent();
        List<String> steps = new ArrayList<>();
        for (String s : first) steps.add(s.replace("@", base.toString()));
        steps.add("byname:LoadingDep");
        steps.add("current:LoadingUser");
        steps.add("subscribers");
        steps.add("load:" + user);
        steps.add("subscribers");

        List<Outcome> out = LoadingSteps.runIn(cwd, steps.toArray(new String[0]));

        assertEquals(firstSucceeds, out.get(0).ok(), out::toString);
        if (!firstSucceeds) {
            assertEquals("System.InvalidOperationException", out.get(0).netType());
            assertTrue(out.get(0).message().startsWith("Failure Loading library: System."), out::toString);
        }
        Outcome probe = out.get(first.size());
        assertEquals("System.InvalidOperationException", probe.netType(), probe::toString);
        if (RuntimeText.onMono()) {
            String runtimeAlone = "Failure Loading library: System.IO.FileNotFoundException: "
                    + RuntimeText.assemblyNotFound("LoadingDep");
            String handler = "Failure Loading library: System.ArgumentOutOfRangeException";
            assertTrue(probe.message().startsWith(registers ? handler : runtimeAlone), probe::toString);
        }
        assertEquals(new Outcome(true, registers ? "1" : "0", null, null), out.get(first.size() + 2), out::toString);
        // However many loads came before, the handler is there exactly once.
        assertEquals(new Outcome(true, "1", null, null), out.get(out.size() - 1));
    }
}
