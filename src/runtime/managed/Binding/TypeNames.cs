using System;
using System.Reflection;
using System.Text;

namespace Bexil.Runtime.Binding
{
    // Names of types and members as the binder's errors show them, close to
    // C# source: Int32, List<String>, Int32[], Outer.Inner, Foo(Int32, String = "x").
    static class TypeNames
    {
        // The type's name without its namespace.
        internal static string Short(Type t)
        {
            var s = new StringBuilder();
            Append(s, t, false);
            return s.ToString();
        }

        // The type's name with its namespace (type arguments short).
        internal static string Full(Type t)
        {
            var s = new StringBuilder();
            Append(s, t, true);
            return s.ToString();
        }

        static void Append(StringBuilder s, Type t, bool withNamespace)
        {
            if (t.IsByRef)
            {
                Append(s, t.GetElementType(), withNamespace);
                return;
            }
            if (t.IsArray)
            {
                Append(s, t.GetElementType(), withNamespace);
                s.Append('[').Append(',', t.GetArrayRank() - 1).Append(']');
                return;
            }
            if (t.IsPointer)
            {
                Append(s, t.GetElementType(), withNamespace);
                s.Append('*');
                return;
            }
            if (t.IsGenericParameter)
            {
                s.Append(t.Name);
                return;
            }
            Type underlying = Nullable.GetUnderlyingType(t);
            if (underlying != null)
            {
                Append(s, underlying, withNamespace);
                s.Append('?');
                return;
            }
            if (t.IsNested)
            {
                // Reflection names the open outer type; its arguments are the first of t's.
                Type outer = t.DeclaringType;
                if (outer.IsGenericTypeDefinition && t.IsConstructedGenericType)
                {
                    var outerArguments = new Type[outer.GetGenericArguments().Length];
                    Array.Copy(t.GetGenericArguments(), outerArguments, outerArguments.Length);
                    outer = outer.MakeGenericType(outerArguments);
                }
                Append(s, outer, withNamespace);
                s.Append('.');
            }
            else if (withNamespace && !string.IsNullOrEmpty(t.Namespace))
            {
                s.Append(t.Namespace).Append('.');
            }
            string name = t.Name;
            int tick = name.IndexOf('`');
            s.Append(tick < 0 ? name : name.Substring(0, tick));
            if (!t.IsGenericType) return;
            // The type arguments that belong to this type, not to the types it is nested in.
            Type[] arguments = t.GetGenericArguments();
            int own = tick < 0 ? 0 : int.Parse(name.Substring(tick + 1));
            if (own == 0) return;
            s.Append('<');
            for (int i = arguments.Length - own; i < arguments.Length; i++)
            {
                if (i > arguments.Length - own) s.Append(", ");
                Append(s, arguments[i], false);
            }
            s.Append('>');
        }

        // An argument list as the caller gave it: (Int32, null, ref Int32).
        internal static string Arguments(Type[] types, int from)
        {
            var s = new StringBuilder("(");
            for (int i = from; i < types.Length; i++)
            {
                if (i > from) s.Append(", ");
                Type t = types[i];
                if (t == null) s.Append("null");
                else if (ReferenceEquals(t, CallBinder.OutHolder)) s.Append("out");
                else if (ArgumentKinds.IsMarker(t)) s.Append(ArgumentKinds.Describe(t));
                else if (t.IsByRef) s.Append("ref ").Append(Short(t.GetElementType()));
                else s.Append(Short(t));
            }
            return s.Append(')').ToString();
        }

        // A member as it is declared: Foo<T>(Int32, ref String, Int64 = 5, params Object[]);
        // an extension method as Foo(this Receiver, Int32).
        internal static string Signature(MethodBase m, PropertyInfo indexer, bool extension)
        {
            var s = new StringBuilder();
            if (m.IsStatic && !extension && !(m is ConstructorInfo)) s.Append("static ");
            if (indexer != null) s.Append("this");
            else if (m is ConstructorInfo) s.Append(Full(m.DeclaringType));
            else s.Append(m.Name);
            if (m.IsGenericMethod)
            {
                s.Append('<');
                Type[] arguments = m.GetGenericArguments();
                for (int i = 0; i < arguments.Length; i++)
                {
                    if (i > 0) s.Append(", ");
                    Append(s, arguments[i], false);
                }
                s.Append('>');
            }
            ParameterInfo[] parameters = indexer != null ? indexer.GetIndexParameters() : m.GetParameters();
            s.Append(indexer != null ? '[' : '(');
            for (int i = 0; i < parameters.Length; i++)
            {
                if (i > 0) s.Append(", ");
                ParameterInfo p = parameters[i];
                Type t = p.ParameterType;
                if (i == 0 && extension) s.Append("this ");
                if (t.IsByRef) s.Append(p.IsOut ? "out " : p.IsIn ? "in " : "ref ");
                if (i == parameters.Length - 1 && Candidate.IsParamArray(p)) s.Append("params ");
                Append(s, t, false);
                if (p.IsOptional) s.Append(" = ").Append(DefaultText(p));
            }
            return s.Append(indexer != null ? ']' : ')').ToString();
        }

        internal static string DefaultText(ParameterInfo p)
        {
            if (!p.HasDefaultValue) return "default";
            object v = p.DefaultValue;
            // A struct's default is written default, as C# writes it.
            if (v == null)
                return p.ParameterType.IsValueType && Nullable.GetUnderlyingType(p.ParameterType) == null ? "default" : "null";
            if (v is string) return "\"" + v + "\"";
            if (v is bool) return (bool)v ? "true" : "false";
            return Convert.ToString(v, System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
