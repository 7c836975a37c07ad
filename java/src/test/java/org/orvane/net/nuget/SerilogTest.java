package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.api.Extensions;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;
import org.orvane.net.testing.RuntimeText;

/**
 * Serilog called as its documentation calls it: a configuration whose sink
 * is an extension method in instance form ({@code WriteTo.Console()}) with
 * a Java enum for its level, messages with loose arguments for a
 * {@code params} array or a generic overload, and {@code ForContext} with a
 * string for an {@code object} parameter and a default. The console's text
 * goes to a .NET StringWriter for the test, never to the JVM's stdout.
 */
class SerilogTest {
    /** Serilog's LogEventLevel, as a Java enum. */
    enum LogEventLevel { VERBOSE, DEBUG, INFORMATION, WARNING, ERROR, FATAL }

    private static NetAssembly serilog;
    private static NetAssembly console;
    private static NetAssembly core;

    @BeforeAll
    static void load() {
        serilog = LibraryFolders.load("Serilog");
        console = LibraryFolders.load("Serilog.Sinks.Console");
        core = NetAssembly.coreLibrary();
    }

    @AfterAll
    static void release() {
        console.close();
        serilog.close();
        core.close();
    }

    @Test
    void aConsoleLoggerWritesStructuredEvents() {
        NetType systemConsole = (RuntimeText.onMono() ? core : NetAssembly.load("System.Console")).type("System.Console");
        NetObject before = systemConsole.get("Out");
        try (NetObject out = core.newInstance("System.IO.StringWriter")) {
            systemConsole.call(void.class, "SetOut", out);
            NetType log = serilog.type("Serilog.Log");
            // Log.Logger = new LoggerConfiguration().WriteTo.Console(LogEventLevel.Verbose, template, theme: None)
            //     .CreateLogger();
            try (NetObject configuration = serilog.newInstance("Serilog.LoggerConfiguration");
                    NetObject writeTo = configuration.get("WriteTo");
                    NetObject none = console.type("Serilog.Sinks.SystemConsole.Themes.ConsoleTheme").get("None");
                    // using Serilog; brings in the sink's extension methods, which its own assembly declares.
                    NetObject configured = writeTo.using(Extensions.of(console)).call("Console", LogEventLevel.VERBOSE,
                            "[{Level:u3}] {Message:lj}{Properties}{NewLine}", null, null, null, none);
                    NetObject logger = configured.call("CreateLogger")) {
                log.set("Logger", logger);
            }
            log.call(void.class, "Information", "Hello, {Name}!", "Java");
            log.call(void.class, "Warning", "{Count} items in {Elapsed} ms and {Left} left of {Total}", 3, 34, 1, 4);
            try (NetObject user = log.call("ForContext", "User", "alice")) {
                user.call(void.class, "Information", "Signed in");
            }
            log.call(void.class, "CloseAndFlush");
            String text = out.call(String.class, "ToString").replace("\r\n", "\n");
            assertEquals("[INF] Hello, Java!{}\n"
                    + "[WRN] 3 items in 34 ms and 1 left of 4{}\n"
                    + "[INF] Signed in{User=\"alice\"}\n", text);
        } finally {
            systemConsole.call(void.class, "SetOut", before);
            before.close();
        }
    }
}
