package org.orvane.net.loading;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.loading.Layout.BROKEN;
import static org.orvane.net.loading.Layout.DEP_NAME;
import static org.orvane.net.loading.Layout.FIRST;
import static org.orvane.net.loading.Layout.SECOND;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.loading.LoadingSteps.Outcome;
import org.orvane.net.testing.Bridge;
import org.orvane.net.testing.RuntimeText;

/**
 * How the resolve handler finds an assembly the runtime cannot: beside the
 * files of loaded assemblies first, then in the remembered directories in
 * call order. Each case runs in a fresh JVM, since loaded assemblies and the
 * directory list last for the process, and the runtime remembers a reference
 * it failed to resolve, so every case makes the runtime need LoadingDep once.
 */
class DependencyResolutionTest {
    @TempDir
    Path base;

    /** A step that remembers dir through a load that fails: no assembly is loaded from there. */
    static String remember(Path dir) {
        return "load:" + dir.resolve("absent.dll");
    }

    static Outcome last(List<Outcome> outcomes) {
        return outcomes.get(outcomes.size() - 1);
    }

    static String callFailurePrefix() {
        return "Failure during call: DepOrigin error: ";
    }

    static Stream<Arguments> userFileNames() {
        // A file path counts only if it holds ".dll" exactly, wherever it stands.
        return Stream.of(
                Arguments.of("lib/LoadingUser.dll", true),
                Arguments.of("lib/LoadingUser.DLL", false),
                Arguments.of("lib/LoadingUser.Dll", false),
                Arguments.of("lib.dll/LoadingUser.DLL", true));
    }

    @ParameterizedTest(name = "{0}: beside it = {1}")
    @MethodSource("userFileNames")
    void theLoadedAssemblysFileIsSearchedBeforeTheListIfItsPathHoldsDll(String userFile, boolean besideWins) {
        // The remembered directory comes first in the list, so only the walk
        // over the loaded assemblies can pick the copy beside the user.
        Path remembered = Layout.dir(base, "remembered");
        Layout.dep(remembered, FIRST);
        Path user = Layout.user(base, userFile);
        Layout.dep(user.getParent(), SECOND);

        List<Outcome> out = LoadingSteps.run(remember(remembered), "load:" + user, "use");

        assertFalse(out.get(0).ok(), out::toString);
        assertTrue(out.get(1).ok(), out::toString);
        assertEquals(new Outcome(true, besideWins ? SECOND : FIRST, null, null), out.get(2));
    }

    static Stream<Arguments> rememberedDirectories() {
        return Stream.of(
                Arguments.of("remembered", "absent.dll", false),
                Arguments.of("d\u00e9p \uD83D\uDCE6 \u4e2d\u6587", "absent.dll", false),
                Arguments.of("remembered", "notes.dll", true));
    }

    @ParameterizedTest(name = "{0}/{1}, file exists = {2}")
    @MethodSource("rememberedDirectories")
    void aDependencyOnlyInARememberedDirectoryIsFoundThere(String dirName, String fileName, boolean fileExists) {
        // The user's own directory has no LoadingDep, and no assembly is
        // loaded from the remembered one: only the list leads there.
        Path remembered = Layout.dir(base, dirName);
        Layout.dep(remembered, SECOND);
        Path requested = remembered.resolve(fileName);
        if (fileExists) Layout.junk(requested);
        Path user = Layout.user(base, "lib/LoadingUser.dll");

        List<Outcome> out = LoadingSteps.run("load:" + requested, "load:" + user, "use");

        Outcome refused = out.get(0);
        assertEquals("System.InvalidOperationException", refused.netType(), out::toString);
        assertTrue(refused.message().startsWith("Failure Loading library: System."), refused::toString);
        assertTrue(refused.message().contains(requested.toString()), refused::toString);
        assertEquals(new Outcome(true, SECOND, null, null), last(out));
    }

    static Stream<Arguments> filelessAssemblies() {
        return Stream.of(
                Arguments.of("dynamic", "LoadingGenerated, Version=0.0.0.0"),
                Arguments.of("memory:" + Bridge.fixture("Foundation"), "Foundation, Version=0.0.0.0"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("filelessAssemblies")
    void anAssemblyWithoutFilesIsPassedOverOnTheWayToTheList(String step, String madeName) {
        // The dependency is only in the remembered directory, so the walk
        // meets the assembly without files before it gets there.
        Path remembered = Layout.dir(base, "remembered");
        Layout.dep(remembered, SECOND);
        Path user = Layout.user(base, "lib/LoadingUser.dll");

        List<Outcome> out = LoadingSteps.run(remember(remembered), "load:" + user, step, "use");

        assertTrue(out.get(2).ok() && out.get(2).value().startsWith(madeName + ","), out::toString);
        assertEquals(new Outcome(true, SECOND, null, null), out.get(3));
    }

    @Test
    void aClassOfAnAssemblyDefinedAtRunTimeIsCreatedByItsFullName() {
        // The runtime finds no such assembly by name; the resolve handler
        // answers with the defined one, whose full name is the one asked for.
        Path user = Layout.user(base, "lib/LoadingUser.dll");
        String name = "LoadingGeneratedClass, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

        List<Outcome> out = LoadingSteps.run("load:" + user, "dynamicClass", "create:" + name + "|Generated.Made",
                "create:" + name + "|Generated.Missing");

        assertEquals(new Outcome(true, name, null, null), out.get(1));
        assertEquals(new Outcome(true, "Generated.Made", null, null), out.get(2));
        assertFalse(out.get(3).ok(), out::toString);
        assertTrue(out.get(3).message().startsWith("Failure loading library System.TypeLoadException"), out::toString);
    }

    static Stream<Arguments> rememberedOrders() {
        // "" is a remembered directory without LoadingDep.
        return Stream.of(
                Arguments.of(List.of(FIRST, SECOND)),
                Arguments.of(List.of(SECOND, FIRST)),
                Arguments.of(List.of("", SECOND, FIRST)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rememberedOrders")
    void theEarliestRememberedDirectoryHoldingTheDependencyWins(List<String> copies) {
        List<String> steps = new ArrayList<>();
        String expected = null;
        for (int i = 0; i < copies.size(); i++) {
            Path dir = Layout.dir(base, "remembered" + i);
            if (!copies.get(i).isEmpty()) {
                Layout.dep(dir, copies.get(i));
                if (expected == null) expected = copies.get(i);
            }
            steps.add(remember(dir));
        }
        steps.add("load:" + Layout.user(base, "lib/LoadingUser.dll"));
        steps.add("use");

        List<Outcome> out = LoadingSteps.run(steps.toArray(new String[0]));

        assertEquals(new Outcome(true, expected, null, null), last(out));
    }

    static Stream<Arguments> brokenFirstCandidates() {
        // beside = the copy next to the user; then the remembered copies in order.
        return Stream.of(
                Arguments.of(BROKEN, List.of(FIRST)),
                Arguments.of(null, List.of(BROKEN, FIRST)));
    }

    @ParameterizedTest(name = "beside {0}, remembered {1}")
    @MethodSource("brokenFirstCandidates")
    void theFirstExistingCandidateEndsTheSearchEvenIfItDoesNotLoad(String beside, List<String> remembered) {
        List<String> steps = new ArrayList<>();
        for (int i = 0; i < remembered.size(); i++) {
            Path dir = Layout.dir(base, "remembered" + i);
            Layout.dep(dir, remembered.get(i));
            steps.add(remember(dir));
        }
        Path user = Layout.user(base, "lib/LoadingUser.dll");
        if (beside != null) Layout.dep(user.getParent(), beside);
        steps.add("load:" + user);
        steps.add("use");

        Outcome use = last(LoadingSteps.run(steps.toArray(new String[0])));

        // The valid copy further on is never reached; the runtime reports
        // that it could not load the dependency.
        assertEquals("System.InvalidOperationException", use.netType(), use::toString);
        assertTrue(use.message().startsWith(callFailurePrefix()), use::toString);
        assertTrue(use.message().contains("Could not load file or assembly '" + DEP_NAME + "'"), use::toString);
    }

    @Test
    void aBrokenCandidatesOwnErrorReachesALoadByName() {
        // Assembly.Load passes the handler's error on, so the refused file shows.
        Path broken = Layout.dir(base, "broken");
        Layout.dep(broken, BROKEN);
        Path valid = Layout.dir(base, "valid");
        Layout.dep(valid, FIRST);

        Outcome load = last(LoadingSteps.run(remember(broken), remember(valid), "byname:" + DEP_NAME));

        assertEquals("System.InvalidOperationException", load.netType(), load::toString);
        assertTrue(load.message().startsWith("Failure Loading library: System.BadImageFormatException"),
                load::toString);
        assertTrue(load.message().contains(broken.resolve("LoadingDep.dll").toString()), load::toString);
    }

    @Test
    void aDependencyFoundNowhereFailsTheCallWithTheRuntimesOwnText() {
        Path elsewhere = Layout.dir(base, "elsewhere");
        Path user = Layout.user(base, "lib/LoadingUser.dll");

        List<Outcome> out = LoadingSteps.run(remember(elsewhere), "load:" + user, "use",
                "byname:Nowhere, Version=1.0.0.0");

        Outcome use = out.get(2);
        assertEquals("System.InvalidOperationException", use.netType(), use::toString);
        assertTrue(use.message().startsWith(callFailurePrefix() + "System.Reflection.TargetInvocationException"),
                use::toString);
        assertTrue(use.message().contains(
                "System.IO.FileNotFoundException: Could not load file or assembly '" + DEP_NAME + "'"),
                use::toString);
        Outcome byName = out.get(3);
        assertEquals("System.InvalidOperationException", byName.netType(), byName::toString);
        assertTrue(byName.message().startsWith("Failure Loading library: System.IO.FileNotFoundException: "
                + RuntimeText.assemblyNotFound("Nowhere, Version=1.0.0.0")), byName::toString);
    }

    @Test
    void aRequestedNameWithoutACommaFailsAtOnceWithAnArgumentError() {
        // The same assembly is findable under its full name, so the bare name
        // fails before any search.
        Path remembered = Layout.dir(base, "remembered");
        Layout.dep(remembered, FIRST);

        List<Outcome> out = LoadingSteps.run(remember(remembered), "byname:LoadingDep", "byname:" + DEP_NAME);

        Outcome bare = out.get(1);
        if (RuntimeText.onMono()) {
            assertEquals("System.InvalidOperationException", bare.netType(), bare::toString);
            assertTrue(bare.message().startsWith("Failure Loading library: System.ArgumentOutOfRangeException"),
                    bare::toString);
        } else {
            // CoreCLR never asks for a name without a comma: it hands the handler the
            // requested name's full form ("LoadingDep, Culture=neutral,
            // PublicKeyToken=null"), whose short name the handler finds.
            assertEquals(new Outcome(true, DEP_NAME, null, null), bare);
        }
        assertEquals(new Outcome(true, DEP_NAME, null, null), out.get(2));
    }

    static Stream<Arguments> namesLeadingElsewhere() {
        // Each short name would lead lib/'s candidate path to base/Planted.dll
        // or base/elsewhere/Planted.dll, or is no file name at all.
        return Stream.of(
                Arguments.of("../Planted"),
                Arguments.of("..\\Planted"),
                Arguments.of("../elsewhere/Planted"),
                Arguments.of("ABSOLUTE/Planted"),
                Arguments.of("C:Planted"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("namesLeadingElsewhere")
    void aNameThatLeadsOutOfItsDirectoryIsNotFound(String shortName) {
        Path user = Layout.user(base, "lib/LoadingUser.dll");
        Layout.planted(base);
        Layout.planted(Layout.dir(base, "elsewhere"));
        String name = shortName.replace("ABSOLUTE", base.resolve("elsewhere").toString().substring(1))
                + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

        List<Outcome> out = LoadingSteps.run("load:" + user, "byname:" + name, "create:" + name + "|Planted.Payload",
                "type:Planted.Payload, " + name, "loaded:Planted");

        assertTrue(out.get(0).ok(), out::toString);
        for (Outcome o : out.subList(1, 4)) {
            assertFalse(o.ok(), out::toString);
            assertTrue(o.message().contains("FileNotFoundException") || o.message().contains("FileLoadException")
                    || o.message().contains("ArgumentNullException"), out::toString);
        }
        assertEquals(new Outcome(true, "False", null, null), out.get(4), out::toString);
    }
}
