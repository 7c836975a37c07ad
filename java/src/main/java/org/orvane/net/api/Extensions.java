package org.orvane.net.api;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import org.orvane.net.api.Conversions.Target;

/**
 * The static classes whose extension methods a call may use in instance
 * form, as a C# {@code using} brings them in:
 *
 * <pre>{@code
 * Extensions linq = Extensions.of(core.type("System.Linq.Enumerable"));
 * int n = list.using(linq).call(int.class, "Count");          // Enumerable.Count(list)
 * Extensions serilog = Extensions.of(NetAssembly.load("Serilog.Sinks.Console"));
 * }</pre>
 *
 * <p>Each entry is a {@link NetType} (that static class) or a
 * {@link NetAssembly} (its public static classes that declare extension
 * methods). A call names its scope with {@link NetObject#using(Extensions)};
 * without one, and after the scope's classes, the extension methods of the
 * assembly that defines the receiver's type are searched. A method of the
 * receiver's own type always comes first, as in C#. The scope is made
 * known to .NET once, on its first use, and kept for the process's life.
 */
public final class Extensions {
    private final java.lang.Object[] entries;
    private volatile int id;

    private Extensions(java.lang.Object[] entries) {
        this.entries = entries;
    }

    /**
     * A scope of static classes and assemblies.
     *
     * @param classesOrAssemblies {@link NetType}s of static classes, or {@link NetAssembly}s
     * @return the scope
     * @throws IllegalArgumentException if an entry is neither, or none is given
     */
    public static Extensions of(java.lang.Object... classesOrAssemblies) {
        if (classesOrAssemblies.length == 0) throw new IllegalArgumentException("an extension scope names no class");
        List<java.lang.Object> pairs = new ArrayList<>();
        for (java.lang.Object e : classesOrAssemblies) {
            Objects.requireNonNull(e, "an extension scope's entry");
            if (e instanceof NetType) {
                pairs.add(((NetType) e).assembly());
                pairs.add(((NetType) e).name());
            } else if (e instanceof NetAssembly) {
                pairs.add(e);
                pairs.add(null);
            } else {
                throw new IllegalArgumentException("an extension scope takes NetTypes and NetAssemblies, not a "
                        + e.getClass().getName());
            }
        }
        return new Extensions(pairs.toArray());
    }

    /** The scope's number on the .NET side, made on first use. */
    int id() {
        int n = id;
        if (n != 0) return n;
        synchronized (this) {
            if (id == 0) {
                id = Calls.call(Channel.REGISTER_SCOPE, 0, null, null, Integer.class, Target.INT, entries);
            }
            return id;
        }
    }
}
