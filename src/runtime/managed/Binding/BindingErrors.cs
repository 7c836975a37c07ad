using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;

namespace Bexil.Runtime.Binding
{
    // The binder's errors, in words a caller can act on: what was asked
    // (member, argument types, type), and what there is of that name.
    static class BindingErrors
    {
        static string What(BindKind kind)
        {
            switch (kind)
            {
                case BindKind.StaticMethod: return "static method";
                case BindKind.Constructor: return "constructor";
                case BindKind.IndexerGet:
                case BindKind.IndexerSet: return "indexer";
                case BindKind.StaticGet:
                case BindKind.StaticSet: return "static property or field";
                case BindKind.Get:
                case BindKind.Set: return "property or field";
                default: return "method";
            }
        }

        // The call as asked: Foo<Int32>(Int32, String), Demo.Calculator(Int32), Demo.Calculator[Int32].
        static string Call(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments)
        {
            var s = new StringBuilder();
            if (kind == BindKind.Constructor) s.Append(TypeNames.Full(type));
            else if (kind != BindKind.IndexerGet && kind != BindKind.IndexerSet) s.Append(name);
            if (typeArguments != null && typeArguments.Length > 0)
            {
                s.Append('<');
                for (int i = 0; i < typeArguments.Length; i++)
                    s.Append(i > 0 ? ", " : "").Append(TypeNames.Short(typeArguments[i]));
                s.Append('>');
            }
            if (kind == BindKind.IndexerGet || kind == BindKind.IndexerSet)
            {
                int count = kind == BindKind.IndexerSet ? arguments.Length - 1 : arguments.Length;
                var index = new Type[count];
                Array.Copy(arguments, index, count);
                string list = TypeNames.Arguments(index, 0);
                s.Append(TypeNames.Full(type)).Append('[').Append(list, 1, list.Length - 2).Append(']');
            }
            else s.Append(TypeNames.Arguments(arguments, 0));
            return s.ToString();
        }

        static string On(BindKind kind, Type type)
        {
            return kind == BindKind.Constructor || kind == BindKind.IndexerGet || kind == BindKind.IndexerSet
                       ? "" : " on " + TypeNames.Full(type);
        }

        // "no public method Foo(Int32, String) on Demo.Calculator; candidates: Foo(Int32), Foo(String, String = "x")".
        internal static Exception NoneApplies(BindKind kind, Type type, string name, Type[] arguments,
                                              Type[] typeArguments, List<Candidate> seen, List<Candidate> notInferred)
        {
            var s = new StringBuilder("no public ").Append(What(kind)).Append(' ')
                .Append(Call(kind, type, name, arguments, typeArguments)).Append(On(kind, type));
            if (notInferred.Count > 0)
            {
                s.Append("; the type arguments of ");
                AppendList(s, notInferred, " and ");
                s.Append(" cannot be inferred from the arguments: give them explicitly");
            }
            if (seen.Count > 0)
            {
                s.Append("; candidates: ");
                AppendList(s, seen, ", ");
            }
            return new MissingMethodException(s.ToString());
        }

        static void AppendList(StringBuilder s, List<Candidate> candidates, string separator)
        {
            for (int i = 0; i < candidates.Count; i++)
            {
                if (i > 0) s.Append(separator);
                s.Append(Describe(candidates[i]));
            }
        }

        // A candidate as declared (a generic one with its type parameters);
        // an interface's or an extension class's with that type's name first.
        static string Describe(Candidate c)
        {
            string signature = TypeNames.Signature(c.Method, c.Indexer, c.IsExtension);
            if (c.IsExtension || c.Method.DeclaringType.IsInterface)
                return TypeNames.Full(c.Method.DeclaringType) + "." + signature;
            return signature;
        }

        // "ambiguous call Foo(Int32, Int32) on Demo.Calculator: Foo(Int32, Int64) and Foo(Int64, Int32) fit equally well".
        internal static Exception Ambiguous(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments,
                                            Form first, Form second)
        {
            return new AmbiguousMatchException("ambiguous call " + Call(kind, type, name, arguments, typeArguments) +
                                               On(kind, type) + ": " + Describe(first.Candidate) + " and " + Describe(second.Candidate) +
                                               " fit equally well");
        }

        internal static Exception AmbiguousMember(Type type, string name, MemberInfo first, MemberInfo second)
        {
            // In the order of their interfaces' names, which reflection does not keep.
            if (string.CompareOrdinal(first.DeclaringType.FullName, second.DeclaringType.FullName) > 0)
            {
                MemberInfo t = first;
                first = second;
                second = t;
            }
            return new AmbiguousMatchException("ambiguous member " + name + " on " + TypeNames.Full(type) + ": " +
                                               Member(first) + " and " + Member(second) +
                                               " (name the interface to choose)");
        }

        static string Member(MemberInfo m)
        {
            var p = m as PropertyInfo;
            Type t = p != null ? p.PropertyType : ((FieldInfo)m).FieldType;
            return TypeNames.Full(m.DeclaringType) + "." + m.Name + " (" + TypeNames.Short(t) + ")";
        }

        // "no public property or field Foo on Demo.Calculator; there is a static method of that name".
        internal static Exception NoMember(BindKind kind, Type type, string name)
        {
            var s = new StringBuilder("no public ").Append(What(kind)).Append(' ').Append(name)
                .Append(" on ").Append(TypeNames.Full(type));
            string[] kinds = MemberLookup.KindsNamed(type, name);
            if (kinds.Length > 0) s.Append("; of that name there is: ").Append(string.Join(", ", kinds));
            else AppendNear(s, type, name);
            return new MissingMemberException(s.ToString());
        }

        // "; candidates: Owner (property)": the members whose names differ only in case.
        static void AppendNear(StringBuilder s, Type type, string name)
        {
            var near = new List<string>();
            const BindingFlags flags = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                       BindingFlags.FlattenHierarchy | BindingFlags.IgnoreCase;
            foreach (MemberInfo m in type.GetMember(name, MemberTypes.Property | MemberTypes.Field, flags))
            {
                string text = m.Name + (m is PropertyInfo ? " (property)" : " (field)");
                if (m.Name != name && !near.Contains(text)) near.Add(text);
            }
            if (near.Count > 0) s.Append("; candidates: ").Append(string.Join(", ", near.ToArray()));
        }

        internal static Exception NoAccessor(Type type, MemberInfo member, bool set)
        {
            string what = member is PropertyInfo && ((PropertyInfo)member).GetIndexParameters().Length > 0
                              ? "the indexer " + TypeNames.Full(type) + "[...]" : member.Name + " on " + TypeNames.Full(type);
            if (member is FieldInfo) return new MissingMemberException("the field " + what + " is read-only");
            return new MissingMemberException(what + " has no public " + (set ? "set" : "get") + " accessor");
        }

        internal static Exception NotAssignable(Type value, Type target, string what)
        {
            return new InvalidCastException("no implicit conversion from " + (value == null ? "null" : TypeNames.Full(value)) +
                                            " to " + TypeNames.Full(target) + ", the type of " + what);
        }

        internal static Exception CannotCreate(Type type, string why)
        {
            return new MissingMethodException("no instance of " + TypeNames.Full(type) + " can be created: " + why);
        }
    }
}
