package org.orvane.net.api;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/**
 * One public member of a .NET type, as {@link NetType#members()} lists it:
 * what it is, its name, its type (a method's result, a property's, a
 * field's, an event's handler type, a constructor's own type), its
 * parameters, and the member as C# declares it ({@link #toString()}).
 * Type names are full names ({@code System.Int32}, {@code System.Collections.Generic.List`1[T]}).
 */
public final class NetMember {
    /** What a member is. */
    public enum Kind {
        /** A constructor. */
        CONSTRUCTOR,
        /** A method (an operator by its metadata name). */
        METHOD,
        /** A property. */
        PROPERTY,
        /** An indexer. */
        INDEXER,
        /** A field. */
        FIELD,
        /** An event. */
        EVENT
    }

    /** One parameter of a method, constructor or indexer. */
    public static final class Parameter {
        private final String name, type, modifier, defaultValue;
        private final boolean optional;

        Parameter(String name, String type, String modifier, boolean optional, String defaultValue) {
            this.name = name;
            this.type = type;
            this.modifier = modifier;
            this.optional = optional;
            this.defaultValue = defaultValue;
        }

        /** @return the parameter's name */
        public String name() {
            return name;
        }

        /** @return its type's full name (of a ref or out parameter, the type it refers to) */
        public String type() {
            return type;
        }

        /** @return {@code "ref"}, {@code "out"}, {@code "in"}, {@code "params"} or {@code ""} */
        public String modifier() {
            return modifier;
        }

        /** @return whether a call may leave it out */
        public boolean isOptional() {
            return optional;
        }

        /** @return its default as C# writes it ({@code "null"}, {@code "5"}, {@code "\"x\""}), or "" if it has none */
        public String defaultValue() {
            return defaultValue;
        }

        @Override
        public String toString() {
            return (modifier.isEmpty() ? "" : modifier + " ") + type + " " + name
                    + (optional ? " = " + defaultValue : "");
        }
    }

    private final Kind kind;
    private final String name, declaringType, type, access, declaration;
    private final boolean isStatic;
    private final List<String> typeParameters;
    private final List<Parameter> parameters;

    private NetMember(Kind kind, String name, boolean isStatic, String declaringType, String type,
            List<String> typeParameters, String access, List<Parameter> parameters, String declaration) {
        this.kind = kind;
        this.name = name;
        this.isStatic = isStatic;
        this.declaringType = declaringType;
        this.type = type;
        this.typeParameters = typeParameters;
        this.access = access;
        this.parameters = parameters;
        this.declaration = declaration;
    }

    /** @return what the member is */
    public Kind kind() {
        return kind;
    }

    /** @return its name ({@code .ctor} for a constructor, {@code Item} for most indexers, {@code op_Addition} for +) */
    public String name() {
        return name;
    }

    /** @return whether it is static */
    public boolean isStatic() {
        return isStatic;
    }

    /** @return the full name of the type that declares it (a base type's, or the interface's for an explicit one) */
    public String declaringType() {
        return declaringType;
    }

    /** @return the full name of its type, as the class describes */
    public String type() {
        return type;
    }

    /** @return a generic method's type parameters, in order; empty for others */
    public List<String> typeParameters() {
        return typeParameters;
    }

    /**
     * @return for a property or indexer {@code "get;"}, {@code "set;"} or {@code "get;set;"}; for a field
     *     {@code "readonly"}, {@code "const"} or {@code ""}; "" for others
     */
    public String access() {
        return access;
    }

    /** @return the parameters of a method, constructor or indexer; empty for others */
    public List<Parameter> parameters() {
        return parameters;
    }

    /** @return the member as C# declares it, such as {@code static Int32 Max(Int32 val1, Int32 val2)} */
    @Override
    public String toString() {
        return declaration;
    }

    /** The members of the channel's texts (ApiDiscovery.cs writes them). */
    static List<NetMember> parse(String[] texts) {
        List<NetMember> members = new ArrayList<>(texts.length);
        for (String text : texts) {
            String[] f = text.split("\u0001", -1);
            if (f.length != 9) throw new IllegalStateException("a member's description has " + f.length + " fields");
            List<Parameter> ps = new ArrayList<>();
            if (!f[7].isEmpty()) {
                for (String p : f[7].split("\u0002", -1)) {
                    String[] q = p.split("\u0003", -1);
                    ps.add(new Parameter(q[0], q[1], q[2], q[3].equals("1"), q[4]));
                }
            }
            List<String> tps = f[5].isEmpty() ? List.of() : List.of(f[5].split(","));
            members.add(new NetMember(Kind.valueOf(f[0].toUpperCase(java.util.Locale.ROOT)), f[1],
                    f[2].equals("static"), f[3], f[4], tps, f[6], Collections.unmodifiableList(ps), f[8]));
        }
        return Collections.unmodifiableList(members);
    }
}
