using System;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // C#'s member lookup of a property (without index parameters) or field
    // by name: the most derived type that declares one wins, so a member
    // redeclared with `new` hides the base's (SqliteCommand.Parameters
    // over DbCommand.Parameters); on an interface, a derived interface's
    // hides its bases'. An object's members only through its interfaces
    // (explicit implementations) are found when its class has none.
    static class MemberLookup
    {
        // The member found, or null; several that hide none of each other: ambiguous (first, second set).
        internal static MemberInfo Find(Type type, string name, bool isStatic, out MemberInfo first, out MemberInfo second)
        {
            first = second = null;
            BindingFlags flags = BindingFlags.Public | BindingFlags.DeclaredOnly |
                                 (isStatic ? BindingFlags.Static : BindingFlags.Instance);
            if (!type.IsInterface)
            {
                for (Type t = type; t != null; t = t.BaseType)
                {
                    var here = Declared(t, name, flags);
                    if (here.Count == 1) return here[0];
                    if (here.Count > 1) return Ambiguous(here, out first, out second);
                }
                if (isStatic) return null;
            }
            var found = new List<MemberInfo>();
            if (type.IsInterface) found.AddRange(Declared(type, name, flags));
            foreach (Type i in type.GetInterfaces()) found.AddRange(Declared(i, name, flags));
            found.RemoveAll(m => found.Exists(o => o != m && IsBaseInterfaceOf(m.DeclaringType, o.DeclaringType)));
            if (!type.IsInterface)
                InterfaceMembers.KeepOnePerImplementation(type, found, m => Getter(m));
            if (found.Count == 1) return found[0];
            if (found.Count > 1) return Ambiguous(found, out first, out second);
            return null;
        }

        static MemberInfo Ambiguous(List<MemberInfo> found, out MemberInfo first, out MemberInfo second)
        {
            first = found[0];
            second = found[1];
            return null;
        }

        static bool IsBaseInterfaceOf(Type b, Type d) { return b != d && b.IsAssignableFrom(d); }

        static List<MemberInfo> Declared(Type t, string name, BindingFlags flags)
        {
            var here = new List<MemberInfo>();
            foreach (PropertyInfo p in t.GetProperties(flags))
                if (p.Name == name && p.GetIndexParameters().Length == 0) here.Add(p);
            FieldInfo f = t.IsInterface ? null : t.GetField(name, flags);
            if (f != null) here.Add(f);
            return here;
        }

        // What decides two interface properties are one implementation: their getters (else setters).
        static MethodInfo Getter(MemberInfo m)
        {
            var p = (PropertyInfo)m;
            return p.GetGetMethod() ?? p.GetSetMethod();
        }

        // The public methods, properties, fields and events named name of a type, for the error text.
        internal static string[] KindsNamed(Type type, string name)
        {
            var kinds = new List<string>();
            const BindingFlags all = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.FlattenHierarchy;
            foreach (MemberInfo m in type.GetMember(name, all))
            {
                string kind;
                var p = m as PropertyInfo;
                if (p != null) kind = p.GetIndexParameters().Length > 0 ? "indexed property" : IsStaticProperty(p) ? "static property" : "property";
                else if (m is MethodInfo) kind = ((MethodInfo)m).IsStatic ? "static method" : "method";
                else if (m is FieldInfo) kind = ((FieldInfo)m).IsStatic ? "static field" : "field";
                else if (m is EventInfo) kind = "event";
                else kind = "nested type";
                if (!kinds.Contains(kind)) kinds.Add(kind);
            }
            return kinds.ToArray();
        }

        static bool IsStaticProperty(PropertyInfo p)
        {
            MethodInfo a = p.GetGetMethod() ?? p.GetSetMethod();
            return a != null && a.IsStatic;
        }
    }
}
