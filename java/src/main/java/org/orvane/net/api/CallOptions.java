package org.orvane.net.api;

import java.util.Arrays;

/**
 * What a call says beside its arguments: a generic method's type arguments
 * and the extension scope ({@link NetCall}), and the arguments that are no
 * plain values, holders ({@link Ref}) and enum constants, marked by
 * position. It travels as one text in the slot after the arguments
 * ({@code ApiCallOptions.cs} reads it), each number as one char: the type
 * arguments (count, then each name's length and chars), the scope's number
 * in two chars, then the marks (count, then each position and kind: 'r' a
 * holder of a value, 'o' a holder of no .NET type, 't' a holder of the
 * named type, 'e' an enum constant by name, 'y' a System.Type by its qualified name).
 */
final class CallOptions {
    private final String[] typeArguments;
    private final Extensions scope;
    /** The text of the type arguments and scope; made on first use. */
    private volatile String prefix;

    static final CallOptions NONE = new CallOptions(null, null);

    CallOptions(String[] typeArguments, Extensions scope) {
        this.typeArguments = typeArguments;
        this.scope = scope;
    }

    CallOptions withTypeArguments(String[] names) {
        return new CallOptions(names, scope);
    }

    CallOptions withScope(Extensions extensions) {
        return new CallOptions(typeArguments, extensions);
    }

    String[] typeArguments() {
        return typeArguments;
    }

    private String prefix() {
        String p = prefix;
        if (p != null) return p;
        StringBuilder s = new StringBuilder();
        String[] names = typeArguments == null ? new String[0] : typeArguments;
        s.append((char) names.length);
        for (String n : names) s.append(length(n.length())).append(n);
        int id = scope == null ? 0 : scope.id();
        s.append((char) (id >>> 16)).append((char) id);
        return prefix = s.toString();
    }

    /** The options' text: these options (null: none) and the marks (null: none). */
    static String text(CallOptions options, Marks marks) {
        String p = options == null ? NO_PREFIX : options.prefix();
        if (marks == null || marks.count == 0) return p + (char) 0;
        return p + (char) marks.count + marks.text;
    }

    private static final String NO_PREFIX = "\0\0\0";

    private static char length(int n) {
        if (n > Character.MAX_VALUE) throw new IllegalArgumentException("a type name of " + n + " chars");
        return (char) n;
    }

    // --- Marked arguments ------------------------------------------------------

    /** A holder: its value (if it has one) in its slot, its kind marked. */
    static void writeHolder(Frame f, int i, Ref<?> ref) {
        java.lang.Object value = ref.get();
        if (value instanceof Ref || value instanceof Enum) {
            throw new IllegalArgumentException("argument " + i + " is a Ref holding a " + value.getClass().getName()
                    + ", which has no .NET type for a ref parameter; a Ref.out(...) of an enum class receives one");
        }
        Arguments.write(f, i, value);
        String netType = value == null ? NetTypeNames.forHolder(ref.type()) : null;
        Marks m = f.marks();
        if (value != null) m.add(i, 'r', null);
        else if (netType == null) m.add(i, 'o', null);
        else m.add(i, 't', netType);
        m.holder(i, ref);
    }

    /** An enum constant: its name in its slot, marked. */
    static void writeEnum(Frame f, int i, Enum<?> constant) {
        f.string(i, constant.name());
        f.marks().add(i, 'e', null);
    }

    /** A type, as C#'s {@code typeof}: its name with its assembly's in its slot, marked. */
    static void writeType(Frame f, int i, NetType type) {
        f.string(i, NetTypeNames.qualified(type));
        f.marks().add(i, 'y', null);
    }

    /** The marked arguments of one call; a frame keeps one and clears it after each call. */
    static final class Marks {
        private final StringBuilder text = new StringBuilder();
        private int count;
        private int[] holderPositions = new int[2];
        private Ref<?>[] holders = new Ref<?>[2];
        private int holderCount;

        void add(int position, char kind, String typeName) {
            if (position > Character.MAX_VALUE) throw new IllegalArgumentException("more than 65535 arguments");
            text.append((char) position).append(kind);
            if (typeName != null) text.append(length(typeName.length())).append(typeName);
            count++;
        }

        int count() {
            return count;
        }

        void holder(int position, Ref<?> ref) {
            if (holderCount == holders.length) {
                holders = Arrays.copyOf(holders, 2 * holderCount);
                holderPositions = Arrays.copyOf(holderPositions, 2 * holderCount);
            }
            holderPositions[holderCount] = position;
            holders[holderCount++] = ref;
        }

        int holderCount() {
            return holderCount;
        }

        /** After the call: each holder gets the value the member left at its position. */
        void fill() {
            for (int k = 0; k < holderCount; k++) {
                Ref<?> ref = holders[k];
                boolean last = k == holderCount - 1;
                ref.receive(Calls.call(Channel.BY_REF_VALUE, 0, null, null, ref.type(),
                        Conversions.target(ref.type()),
                        new java.lang.Object[] {holderPositions[k], last ? 1 : 0}));
            }
        }

        void clear() {
            text.setLength(0);
            count = 0;
            Arrays.fill(holders, 0, holderCount, null);
            holderCount = 0;
        }
    }
}
