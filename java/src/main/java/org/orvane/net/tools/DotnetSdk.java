package org.orvane.net.tools;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.time.Duration;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The .NET SDK's {@code dotnet} command: where it is, which SDKs it has,
 * and running it with no build servers left behind.
 */
final class DotnetSdk {
    private static final Pattern SDK_LINE = Pattern.compile("^(\\d+)\\.\\d+\\.\\d+\\S*\\s+\\[.*\\]$");
    private static final Pattern ERROR_LINE = Pattern.compile(".*\\berror\\s+[A-Z]+\\d+\\s*:.*");

    final Path command;
    /** The major versions of the installed SDKs. */
    final List<Integer> sdkMajors;

    private DotnetSdk(Path command, List<Integer> sdkMajors) {
        this.command = command;
        this.sdkMajors = sdkMajors;
    }

    /** What the output of one dotnet run was. */
    static final class Run {
        final int exitCode;
        final String output;

        Run(int exitCode, String output) {
            this.exitCode = exitCode;
            this.output = output;
        }

        /** MSBuild's and NuGet's error lines, each once (a restore repeats them per target). */
        List<String> errors() {
            Set<String> lines = new LinkedHashSet<>();
            for (String line : output.split("\n")) {
                String l = line.strip();
                // The project's path before the error says nothing the caller does not know.
                if (ERROR_LINE.matcher(l).matches()) lines.add(l.replaceFirst("^\\S*bexil-packages\\.csproj\\s*:\\s*", ""));
            }
            return new ArrayList<>(lines);
        }
    }

    /**
     * Finds dotnet: the given command, else on PATH, in DOTNET_ROOT, then
     * in the usual install places; and checks that it has an SDK.
     */
    static DotnetSdk find(Path given, Map<String, String> env) {
        Path command = given != null ? given : search(env);
        if (command == null || !Files.isExecutable(command)) {
            String where = given != null ? given.toString()
                    : "PATH, $DOTNET_ROOT, /usr/share/dotnet, /usr/lib/dotnet, ~/.dotnet";
            throw new RestoreException("the .NET SDK's dotnet command was not found (looked in: " + where + "). "
                    + "Restoring NuGet packages needs the .NET SDK: install it (.NET 10 SDK for the dotnet runtime's "
                    + "folder; any SDK from 7 on for Mono's), see https://learn.microsoft.com/dotnet/core/install/linux, "
                    + "or name the command with --dotnet /path/to/dotnet. Running the bridge needs no SDK: a folder "
                    + "restored on another machine loads here as it is.");
        }
        Run sdks = run(command, List.of("--list-sdks"), null, env, Duration.ofMinutes(2));
        List<Integer> majors = new ArrayList<>();
        for (String line : sdks.output.split("\n")) {
            Matcher m = SDK_LINE.matcher(line.strip());
            if (m.matches()) majors.add(Integer.parseInt(m.group(1)));
        }
        if (sdks.exitCode != 0 || majors.isEmpty()) {
            throw new RestoreException(command + " has no .NET SDK (only runtimes, or none): install the .NET SDK, "
                    + "see https://learn.microsoft.com/dotnet/core/install/linux" + outputTail(sdks));
        }
        return new DotnetSdk(command, majors);
    }

    int newestMajor() {
        return sdkMajors.stream().mapToInt(Integer::intValue).max().orElse(0);
    }

    private static Path search(Map<String, String> env) {
        List<Path> candidates = new ArrayList<>();
        String path = env.get("PATH");
        if (path != null) {
            for (String dir : path.split(File.pathSeparator)) {
                if (!dir.isEmpty()) candidates.add(Paths.get(dir, "dotnet"));
            }
        }
        String root = env.get("DOTNET_ROOT");
        if (root != null && !root.isEmpty()) candidates.add(Paths.get(root, "dotnet"));
        candidates.add(Paths.get("/usr/share/dotnet/dotnet"));
        candidates.add(Paths.get("/usr/lib/dotnet/dotnet"));
        String home = env.get("HOME");
        if (home != null && !home.isEmpty()) candidates.add(Paths.get(home, ".dotnet", "dotnet"));
        for (Path c : candidates) {
            if (Files.isRegularFile(c) && Files.isExecutable(c)) return c;
        }
        return null;
    }

    Run run(List<String> args, Path directory, Map<String, String> env, Duration timeout) {
        return run(command, args, directory, env, timeout);
    }

    /**
     * Runs dotnet with its output in a file (so no pipe can fill up), no
     * input, no telemetry or first-run text. A run past its time limit is
     * ended with every process it started.
     */
    private static Run run(Path command, List<String> args, Path directory, Map<String, String> env,
            Duration timeout) {
        List<String> cmd = new ArrayList<>();
        cmd.add(command.toString());
        cmd.addAll(args);
        Path log = null;
        try {
            log = Files.createTempFile("bexil-dotnet", ".log");
            ProcessBuilder pb = new ProcessBuilder(cmd).redirectErrorStream(true).redirectOutput(log.toFile())
                    .redirectInput(new File("/dev/null"));
            if (directory != null) pb.directory(directory.toFile());
            Map<String, String> e = pb.environment();
            e.clear();
            e.putAll(env);
            e.put("DOTNET_CLI_TELEMETRY_OPTOUT", "1");
            e.put("DOTNET_NOLOGO", "1");
            e.put("DOTNET_SKIP_FIRST_TIME_EXPERIENCE", "1");
            e.put("DOTNET_CLI_WORKLOAD_UPDATE_NOTIFY_DISABLE", "1");
            e.put("MSBUILDDISABLENODEREUSE", "1");
            Process p = pb.start();
            if (!p.waitFor(timeout.toMillis(), TimeUnit.MILLISECONDS)) {
                p.descendants().forEach(ProcessHandle::destroyForcibly);
                p.destroyForcibly();
                p.waitFor(30, TimeUnit.SECONDS);
                throw new RestoreException("dotnet " + String.join(" ", args) + " did not finish in "
                        + timeout.toSeconds() + " s and was ended" + outputTail(new Run(-1, read(log))));
            }
            return new Run(p.exitValue(), read(log));
        } catch (IOException e) {
            throw new RestoreException("cannot run " + command + ": " + e.getMessage(), e);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            throw new RestoreException("interrupted while running " + command, e);
        } finally {
            if (log != null) {
                try {
                    Files.deleteIfExists(log);
                } catch (IOException ignored) {
                    // a temporary file left behind is harmless
                }
            }
        }
    }

    private static String read(Path log) throws IOException {
        return Files.readString(log, StandardCharsets.UTF_8);
    }

    /** The last lines of a run's output, for a failure that printed no error line. */
    static String outputTail(Run run) {
        String[] lines = run.output.strip().split("\n");
        if (lines.length == 1 && lines[0].isEmpty()) return "";
        int from = Math.max(0, lines.length - 20);
        StringBuilder b = new StringBuilder(":");
        for (int i = from; i < lines.length; i++) b.append("\n  ").append(lines[i]);
        return b.toString();
    }
}
