package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

/**
 * Mono ends the process at start-up when MONO_DEBUG holds an option it does
 * not know: such a start fails instead, naming the variable and the options,
 * on the first call and every later one, and the JVM goes on.
 */
class MonoStartTest {
    @TempDir
    Path tmp;

    @Test
    void anUnknownMonoDebugOptionFailsTheStartAndTheJvmGoesOn() {
        assumeTrue(RuntimeText.onMono(), "MONO_DEBUG is Mono's");
        FreshJvm.Result r = new FreshJvm.Launch(RuntimeStartMain.class).env("MONO_DEBUG", "casts,bogus,no-such")
                .args(tmp.toString()).limitSeconds(120).run();
        assertEquals(0, r.exitCode, r::toString);
        String failure = "java.lang.IllegalStateException: bexil: cannot start the Mono runtime: "
                + "MONO_DEBUG=casts,bogus,no-such holds options that Mono does not know ('bogus', 'no-such'), "
                + "for which it would end the process; correct or unset MONO_DEBUG";
        assertEquals(List.of(failure, failure), r.marked("<<call>>"), r::toString);
    }
}
