using System;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // Members an object has only through its interfaces (explicit
    // implementations, and an array's collection members). C# reaches them
    // through a cast to the interface; the bridge has the object's run-time
    // type only, so where several unrelated interfaces declare a member of
    // one signature that the object implements with one method (string[]'s
    // Count of ICollection<string>, IReadOnlyCollection<string> and
    // ICollection), one of them stands for all: a generic interface's before
    // a non-generic one's, then by the interfaces' full names. Different
    // implementations stay apart, and so ambiguous.
    static class InterfaceMembers
    {
        // Drops from members (all of one name, declared by interfaces of
        // type) those another one of the same signature stands for.
        internal static void KeepOnePerImplementation<T>(Type type, List<T> members, Func<T, MethodInfo> method)
        {
            var kept = new List<T>(members.Count);
            foreach (T m in members)
            {
                MethodInfo mm = method(m);
                int same = kept.FindIndex(k => SameSignature(method(k), mm) && SameImplementation(type, method(k), mm));
                if (same < 0) kept.Add(m);
                else if (Preferred(mm.DeclaringType, method(kept[same]).DeclaringType)) kept[same] = m;
            }
            members.Clear();
            members.AddRange(kept);
        }

        static bool SameSignature(MethodInfo a, MethodInfo b)
        {
            if (a.Name != b.Name || a.ReturnType != b.ReturnType || a.IsGenericMethod != b.IsGenericMethod) return false;
            ParameterInfo[] pa = a.GetParameters(), pb = b.GetParameters();
            if (pa.Length != pb.Length) return false;
            for (int i = 0; i < pa.Length; i++)
                if (pa[i].ParameterType != pb[i].ParameterType) return false;
            return true;
        }

        // Whether type implements both interface methods with one method of
        // its own; an array's interfaces are the runtime's, over its elements.
        static bool SameImplementation(Type type, MethodInfo a, MethodInfo b)
        {
            if (type.IsArray) return true;
            MethodInfo ta = Target(type, a), tb = Target(type, b);
            return ta != null && ta == tb;
        }

        static MethodInfo Target(Type type, MethodInfo m)
        {
            try
            {
                InterfaceMapping map = type.GetInterfaceMap(m.DeclaringType);
                int i = Array.IndexOf(map.InterfaceMethods, m);
                return i < 0 ? null : map.TargetMethods[i];
            }
            catch (ArgumentException)
            {
                return null;
            }
        }

        // Whether interface a's member stands for interface b's.
        static bool Preferred(Type a, Type b)
        {
            if (a.IsGenericType != b.IsGenericType) return a.IsGenericType;
            return string.CompareOrdinal(a.FullName ?? a.Name, b.FullName ?? b.Name) < 0;
        }
    }
}
