package org.orvane.net.tools;

import java.io.PrintStream;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The jar's command line: {@code java -jar bexil-2.0.jar restore ...}.
 * Exits with 0 on success, 1 when the restore fails, 2 for a wrong command
 * line; on success it returns without {@code System.exit}, so a build tool
 * may also call it in its own JVM.
 */
public final class Main {
    static final String USAGE = String.join("\n",
            "usage: java -jar bexil-2.0.jar restore --output DIR [options] PACKAGE@VERSION...",
            "",
            "Restores NuGet packages with all their dependencies into DIR/mono and DIR/dotnet, folders",
            "that NetAssembly.loadFolder(DIR, name) loads on either runtime. Needs the .NET SDK (dotnet).",
            "",
            "  --output DIR      where the runtime folders go (required)",
            "  --runtime NAME    mono, dotnet or both (default both); may be repeated",
            "  --source FEED     another NuGet feed (URL or folder) beside the configured ones; may be repeated",
            "  --packages DIR    NuGet's global packages folder (default NuGet's own, ~/.nuget/packages)",
            "  --dotnet PATH     the dotnet command (default: found on PATH, in DOTNET_ROOT, /usr/share/dotnet, ...)",
            "  --force           restore even if a folder already holds these packages",
            "  --quiet           print errors only",
            "",
            "example: java -jar bexil-2.0.jar restore --output target/net Microsoft.Data.Sqlite@10.0.5 NodaTime@3.3.7");

    private Main() {}

    /**
     * Runs the command line.
     *
     * @param args the command and its arguments
     */
    public static void main(String[] args) {
        int code = run(args, System.out, System.err);
        if (code != 0) System.exit(code);
    }

    /** Runs the command line with its output on the given streams; answers the exit code. */
    static int run(String[] args, PrintStream out, PrintStream err) {
        if (args.length == 0 || args[0].equals("--help") || args[0].equals("-h") || args[0].equals("help")) {
            (args.length == 0 ? err : out).println(USAGE);
            return args.length == 0 ? 2 : 0;
        }
        if (!args[0].equals("restore")) {
            err.println("bexil: unknown command \"" + args[0] + "\"\n" + USAGE);
            return 2;
        }
        PackageRestore restore;
        Path output = null;
        boolean quiet = false;
        try {
            List<String> packages = new ArrayList<>();
            List<String> runtimes = new ArrayList<>();
            List<String> sources = new ArrayList<>();
            Path packagesFolder = null;
            Path dotnet = null;
            boolean force = false;
            for (int i = 1; i < args.length; i++) {
                String a = args[i];
                switch (a) {
                    case "--output": output = Paths.get(value(args, ++i, a)); break;
                    case "--runtime": runtimes.addAll(runtimeNames(value(args, ++i, a))); break;
                    case "--source": sources.add(value(args, ++i, a)); break;
                    case "--packages": packagesFolder = Paths.get(value(args, ++i, a)); break;
                    case "--dotnet": dotnet = Paths.get(value(args, ++i, a)); break;
                    case "--force": force = true; break;
                    case "--quiet": quiet = true; break;
                    case "--help": case "-h": out.println(USAGE); return 0;
                    default:
                        if (a.startsWith("-")) throw new IllegalArgumentException("unknown option " + a);
                        packages.add(a);
                }
            }
            if (output == null) throw new IllegalArgumentException("name the output folder: --output DIR");
            if (packages.isEmpty()) throw new IllegalArgumentException("name at least one package, as NodaTime@3.3.7");
            restore = PackageRestore.of(packages).force(force);
            if (!runtimes.isEmpty()) restore.runtimes(runtimes.toArray(new String[0]));
            for (String s : sources) restore.source(s);
            if (packagesFolder != null) restore.packagesFolder(packagesFolder);
            if (dotnet != null) restore.dotnet(dotnet);
        } catch (IllegalArgumentException e) {
            err.println("bexil restore: " + e.getMessage() + "\n" + USAGE);
            return 2;
        }
        if (!quiet) restore.log(line -> out.println("bexil restore: " + line));
        try {
            restore.into(output);
            return 0;
        } catch (RestoreException e) {
            err.println("bexil restore: " + e.getMessage());
            return 1;
        }
    }

    private static String value(String[] args, int i, String option) {
        if (i >= args.length) throw new IllegalArgumentException(option + " needs a value");
        return args[i];
    }

    /** "mono", "dotnet", "both", or a comma-separated list of them. */
    private static List<String> runtimeNames(String value) {
        List<String> names = new ArrayList<>();
        for (String n : value.split(",")) {
            String name = n.strip();
            if (name.equals("both")) {
                names.addAll(PackageRestore.RUNTIMES);
            } else {
                RestoreTarget.of(name);
                names.add(name);
            }
        }
        return names;
    }
}
