package org.orvane.net.host;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;
import org.orvane.net.testing.FreshJvm;
import org.orvane.net.testing.RuntimeText;

/**
 * The variable that the runtime must read when it starts (Mono's
 * MONO_THREADS_SUSPEND, CoreCLR's DOTNET_EnableAlternateStackCheck) is set
 * for the start only: afterwards the process's environment, as .NET code
 * reads it, is what the user gave, unset included. (On Mono a user's value is
 * replaced during the start; on CoreCLR it is kept, since it is the user's
 * choice to make.)
 */
class RuntimeEnvironmentTest {
    static String variable() {
        return RuntimeText.pick("MONO_THREADS_SUSPEND", "DOTNET_EnableAlternateStackCheck");
    }

    @ParameterizedTest(name = "user value ''{0}''")
    @ValueSource(strings = {"", "0"})
    void theStartLeavesTheUsersEnvironmentAsItWas(String userValue) {
        FreshJvm.Launch launch = new FreshJvm.Launch(RuntimeEnvironmentMain.class).args(variable()).limitSeconds(120);
        if (userValue.isEmpty()) launch.unsetEnv(variable()).unsetEnv("COMPlus_EnableAlternateStackCheck");
        else launch.env(variable(), userValue);
        FreshJvm.Result r = launch.run();
        assertEquals(0, r.exitCode, r::toString);
        assertTrue(r.stdout.contains("<<value>>" + (userValue.isEmpty() ? "null" : userValue)), r::toString);
    }
}
