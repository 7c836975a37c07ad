package org.orvane.net.api;

import java.util.ArrayList;
import java.util.List;
import org.orvane.net.NetException;

/**
 * Turns the failure of a use of a named type that its assembly does not
 * define into an error that says so, and where the framework has the type.
 * Asked only after a call has failed, so a call that works pays nothing.
 */
final class MissingTypes {
    /** The .NET type of the error raised for a type its assembly does not define. */
    static final String NET_TYPE = "System.TypeLoadException";

    private MissingTypes() {}

    /**
     * The error to raise for a failed call that named a type of an assembly:
     * explain's when the call failed with a System.TypeLoadException, any
     * other failure as it is.
     */
    static NetException ifMissing(NetAssembly assembly, String typeName, NetException failure) {
        return NET_TYPE.equals(failure.getNetType()) ? explain(assembly, typeName, failure) : failure;
    }

    /**
     * The error to raise for a failed call that named a type of an assembly:
     * the failure itself when the assembly has that type (or the question
     * cannot be asked), else the same exception with, after its message,
     * where to look: the framework assembly that defines the type where one
     * exists, or else to load the assembly that does.
     */
    static NetException explain(NetAssembly assembly, String typeName, NetException failure) {
        try {
            if (assembly.isClosed() || defines(assembly, typeName)) return failure;
        } catch (NetException cannotAsk) {
            return failure;
        }
        String where = frameworkAssemblyOf(typeName);
        String advice = where == null
                ? "load the assembly that defines it (NetAssembly.load, loadFile or loadFolder)"
                : "the framework has it in " + where + ": NetAssembly.load(\"" + where + "\").type(\"" + typeName + "\")";
        // Assembly.GetType looks a generic type's unqualified arguments up in the same assembly.
        String arguments = typeName.contains("[") && !typeName.contains(",")
                ? "; a generic type's arguments named without their assembly are looked up there too" : "";
        // The same exception, its held object and frames included, with the advice after its message.
        NetException explained = new NetException(failure.getMessage() + arguments + "; " + advice,
                failure.getNetType(), failure.getNetBaseTypes(), failure.getNetStackTrace(), failure.getNetObject());
        if (failure.getCause() != null) explained.initCause(failure.getCause());
        for (Throwable s : failure.getSuppressed()) explained.addSuppressed(s);
        return explained;
    }

    private static boolean defines(NetAssembly assembly, String typeName) {
        try (NetObject type = assembly.call("GetType", typeName)) {
            return !type.isNull();
        }
    }

    /** The simple name of a framework assembly that defines the type, or null. */
    static String frameworkAssemblyOf(String typeName) {
        for (String candidate : candidates(typeName)) {
            if (Framework.file(candidate) == null) continue;
            long handle = Framework.load(candidate);
            if (handle == 0) continue;
            try (NetAssembly framework = new NetAssembly(handle)) {
                if (defines(framework, typeName)) return candidate;
            } catch (NetException notThere) {
                // a framework file that does not answer is not where the type is
            }
        }
        return null;
    }

    /**
     * Assembly names that may define a type, most specific first: the type's
     * own name (System.Console), then each enclosing namespace
     * (System.Collections.Generic, System.Collections), not the bare root;
     * last netstandard, whose facade forwards every type of .NET Standard 2.0
     * on both runtimes.
     */
    static List<String> candidates(String typeName) {
        String name = typeName;
        int generic = name.indexOf('`');
        if (generic >= 0) name = name.substring(0, generic);
        int nested = name.indexOf('+');
        if (nested >= 0) name = name.substring(0, nested);
        List<String> out = new ArrayList<>();
        for (String n = name; n.indexOf('.') > 0; n = n.substring(0, n.lastIndexOf('.'))) {
            if (Framework.isSimpleName(n)) out.add(n);
        }
        out.add("netstandard");
        return out;
    }
}
