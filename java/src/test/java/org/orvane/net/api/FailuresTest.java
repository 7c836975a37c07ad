package org.orvane.net.api;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.orvane.net.api.ApiFixture.assembly;
import static org.orvane.net.api.ApiFixture.core;

import java.math.BigDecimal;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.orvane.net.NetException;
import org.orvane.net.testing.FreshJvm;

/** What members raise arrives as itself; what the API cannot find is named with its candidates. */
class FailuresTest {
    private static NetType failures() {
        return assembly().type("Api.Failures");
    }

    private static NetException thrown(Executable call) {
        return assertThrows(NetException.class, call);
    }

    @Test
    void aMembersExceptionArrivesWithItsTypeBasesFramesAndObject() {
        NetException e = thrown(() -> failures().call(void.class, "Coded", 7));
        assertEquals("Api.Failures+CodedException", e.getNetType());
        assertEquals("coded 7", e.getMessage());
        assertTrue(e.isA("Api.Failures+CodedException") && e.isA("System.Exception")
                && e.isA("System.Runtime.Serialization.ISerializable"), e.getNetBaseTypes()::toString);
        assertFalse(e.isA("System.ArgumentException"));
        assertEquals(7, (int) e.getNetObject().get(int.class, "Code"));
        StackTraceElement top = e.getNetStackTrace()[0];
        assertEquals("Api.Failures", top.getClassName());
        assertEquals("Coded", top.getMethodName());
        // The .NET frames come first, then the Java frames of the call.
        assertEquals(top, e.getStackTrace()[0]);
        assertEquals(NetType.class.getName(), e.getStackTrace()[e.getNetStackTrace().length].getClassName());
    }

    @Test
    void innerExceptionsAreCausesAndAnAggregatesOthersAreSuppressed() {
        NetException outer = thrown(() -> failures().call("Nested"));
        assertEquals("System.InvalidOperationException", outer.getNetType());
        assertEquals("outer", outer.getMessage());
        NetException inner = (NetException) outer.getCause();
        assertEquals("System.ArgumentException", inner.getNetType());
        assertEquals("p", inner.getNetObject().get(String.class, "ParamName"));
        assertEquals("Inner", inner.getNetStackTrace()[0].getMethodName());

        NetException several = thrown(() -> failures().call("Aggregate"));
        assertEquals("System.AggregateException", several.getNetType());
        assertEquals("System.FormatException", ((NetException) several.getCause()).getNetType());
        assertEquals(1, several.getSuppressed().length);
        NetException second = (NetException) several.getSuppressed()[0];
        assertEquals("System.TimeoutException", second.getNetType());
        assertEquals("second", second.getMessage());
    }

    /** A task's exception arrives as the task's own wrapper does: Result and Wait raise an AggregateException. */
    @Test
    void aFailedOrCancelledTasksExceptionArrivesTyped() {
        try (NetObject faulted = failures().call("Faulted"); NetObject cancelled = failures().call("Cancelled");
                NetObject done = failures().call("Done")) {
            NetException result = thrown(() -> faulted.get(int.class, "Result"));
            assertEquals("System.AggregateException", result.getNetType());
            NetException cause = (NetException) result.getCause();
            assertEquals("System.FormatException", cause.getNetType());
            assertEquals("bad task", cause.getMessage());
            try (NetObject awaiter = faulted.call("GetAwaiter")) {
                assertEquals("System.FormatException", thrown(() -> awaiter.call(int.class, "GetResult")).getNetType());
            }
            NetException canceled = (NetException) thrown(() -> cancelled.call(void.class, "Wait")).getCause();
            assertEquals("System.Threading.Tasks.TaskCanceledException", canceled.getNetType());
            assertTrue(canceled.isA("System.OperationCanceledException"), canceled.getNetBaseTypes()::toString);
            assertEquals(42, (int) done.get(int.class, "Result"));
        }
    }

    /** A getter's exception arrives alike whatever the value is asked for as. */
    @Test
    void gettersAndConstructorsRaiseTheirOwnExceptions() {
        try (NetObject f = failures().newInstance()) {
            for (Class<?> type : List.of(int.class, Integer.class, Object.class, NetObject.class)) {
                NetException e = thrown(() -> f.get(type, "Failing"));
                assertEquals("System.NotImplementedException", e.getNetType(), type::getName);
                assertEquals("getter", e.getMessage());
            }
        }
        assertEquals("System.NotSupportedException", thrown(() -> failures().get(int.class, "StaticFailing")).getNetType());
        NetException constructor = thrown(() -> failures().newInstance(1));
        assertEquals("System.ArgumentOutOfRangeException", constructor.getNetType());
        assertEquals("refuse", constructor.getNetObject().get(String.class, "ParamName"));
    }

    /** Each call that finds nothing, the .NET type of its error and the start of its message. */
    static Stream<Arguments> missing() {
        NetType account = assembly().type("Api.Account");
        return Stream.of(
                Arguments.of("a method no overload of which takes the arguments",
                        (Executable) () -> assembly().newInstance("Api.Overloads").call("Pick", "a", 1),
                        "System.MissingMethodException",
                        "no public method Pick(String, Int32) on Api.Overloads; candidates: Pick(Int32), Pick(Int64)"),
                Arguments.of("a method by the wrong case",
                        (Executable) () -> assembly().newInstance("Api.Overloads").call("half", 1.0),
                        "System.MissingMethodException", "no public method half(Double) on Api.Overloads; candidates: "
                                + "Half(Double)"),
                Arguments.of("an instance method called on the type",
                        (Executable) () -> account.call("Deposit", BigDecimal.ONE), "System.MissingMethodException",
                        "no public static method Deposit(Decimal) on Api.Account; candidates: Deposit(Decimal)"),
                Arguments.of("a method with no such name",
                        (Executable) () -> account.newInstance().call("Withdraw", 1), "System.MissingMethodException",
                        "no public method Withdraw(Int32) on Api.Account"),
                Arguments.of("a constructor",
                        (Executable) () -> account.newInstance(1), "System.MissingMethodException",
                        "no public constructor Api.Account(Int32); candidates: Api.Account(), "
                                + "Api.Account(String, Decimal)"),
                Arguments.of("an abstract class's constructor",
                        (Executable) () -> core().type("System.IO.Stream").newInstance(),
                        "System.MissingMethodException", "no instance of System.IO.Stream can be created: it is abstract"),
                Arguments.of("a property",
                        (Executable) () -> account.newInstance().get("Nope"), "System.MissingMemberException",
                        "no public property or field Nope on Api.Account"),
                Arguments.of("a property by the wrong case",
                        (Executable) () -> account.newInstance().get("owner"), "System.MissingMemberException",
                        "no public property or field owner on Api.Account; candidates: Owner (property)"),
                Arguments.of("an instance field read on the type",
                        (Executable) () -> assembly().type("Api.Fields").get("Count"), "System.MissingMemberException",
                        "no public static property or field Count on Api.Fields; of that name there is: field"),
                Arguments.of("a property without a setter",
                        (Executable) () -> account.set("Created", 1), "System.MissingMemberException",
                        "Created on Api.Account has no public set accessor"),
                Arguments.of("a read-only field",
                        (Executable) () -> assembly().newInstance("Api.Fields").set("Fixed", 1),
                        "System.MissingMemberException", "the field Fixed on Api.Fields is read-only"),
                Arguments.of("a type",
                        (Executable) () -> assembly().type("Api.account").newInstance(), "System.TypeLoadException",
                        "no type Api.account in Api; candidates: Api.Account"),
                Arguments.of("a call on a held null",
                        (Executable) () -> ApiFixture.values().call("Null").call("ToString"),
                        "System.NullReferenceException", "the NetObject holds a .NET null, which has no members"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("missing")
    void whatIsNotFoundIsNamedWithItsCandidates(String what, Executable call, String type, String message) {
        NetException e = thrown(call);
        assertEquals(type, e.getNetType(), e::getMessage);
        assertTrue(e.getMessage().startsWith(message), e.getMessage());
    }

    /** Unlike the raw natives, the API writes nothing on standard output for a failure. */
    @Test
    void failuresWriteNothingOnStandardOutput() {
        FreshJvm.Result r = FreshJvm.run(List.of("-XX:+DisplayVMOutputToStderr"), QuietFailuresMain.class);
        assertEquals(0, r.exitCode, r::toString);
        int start = r.stdout.indexOf("<<start>>\n");
        int end = r.stdout.indexOf("<<end>>");
        assertTrue(start >= 0 && end > start, r::toString);
        assertEquals("3 failures\n", r.stdout.substring(start + "<<start>>\n".length(), end), r::toString);
    }
}
