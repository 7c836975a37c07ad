package org.orvane.net.testing;

/**
 * For tests that compare a runtime's own text or data (messages, stack
 * traces, culture data), which Mono and CoreCLR word differently: the value
 * for the runtime under test ({@link Runtimes#current()}).
 */
public final class RuntimeText {
    private RuntimeText() {}

    /** mono on Mono, dotnet on CoreCLR. */
    public static <T> T pick(T mono, T dotnet) {
        return Runtimes.current() == Runtimes.MONO ? mono : dotnet;
    }

    public static boolean onMono() {
        return Runtimes.current() == Runtimes.MONO;
    }

    /** The message of a NullReferenceException that the runtime raises itself. */
    public static String nullReference() {
        return pick("Object reference not set to an instance of an object",
                "Object reference not set to an instance of an object.");
    }

    /**
     * The start of the message of the FileNotFoundException for an assembly
     * that the runtime cannot find by the display name requested: Mono repeats
     * the name as given, CoreCLR its full form (culture and key token added).
     */
    public static String assemblyNotFound(String requested) {
        if (onMono()) return "Could not load the file '" + requested + "'";
        String full = requested;
        if (!full.contains("Culture=")) full += ", Culture=neutral";
        if (!full.contains("PublicKeyToken=")) full += ", PublicKeyToken=null";
        return "Could not load file or assembly '" + full + "'";
    }

    /** Whether a full exception text carries a stack trace (Mono indents frames by two spaces, CoreCLR by three). */
    public static boolean hasStackTrace(String fullText) {
        return fullText.matches("(?s).*\\n +at .*");
    }
}
