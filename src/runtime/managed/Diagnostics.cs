using System;
using System.Reflection;
using System.Text;

namespace Bexil.Runtime
{
    // The "bind" topic of the diagnostics switch: each member a call chose
    // the first time, and why, on standard error. Off unless the host turned
    // it on at start-up.
    static class Diagnostics
    {
        internal static volatile bool Bind;

        internal static void BindLine(string text)
        {
            try
            {
                Console.Error.WriteLine("bexil[bind] " + text.Replace('\n', ' ').Replace('\r', ' '));
            }
            catch (Exception)
            {
                // standard error closed: nothing to tell
            }
        }

        // "Demo.Calculator.Add(Int32, Int32)"
        internal static string Describe(MethodBase m)
        {
            if (m == null) return "none";
            var b = new StringBuilder();
            b.Append(m.DeclaringType == null ? "" : m.DeclaringType.FullName + ".").Append(m.Name);
            if (m.IsGenericMethod)
            {
                b.Append('<');
                Type[] args = m.GetGenericArguments();
                for (int i = 0; i < args.Length; i++) b.Append(i == 0 ? "" : ", ").Append(args[i].Name);
                b.Append('>');
            }
            b.Append('(');
            ParameterInfo[] ps = m.GetParameters();
            for (int i = 0; i < ps.Length; i++) b.Append(i == 0 ? "" : ", ").Append(ps[i].ParameterType.Name);
            return b.Append(')').ToString();
        }

        // "(Int32, null)"
        internal static string Describe(Type[] types)
        {
            if (types == null) return "()";
            var b = new StringBuilder("(");
            for (int i = 0; i < types.Length; i++) b.Append(i == 0 ? "" : ", ").Append(types[i] == null ? "null" : types[i].Name);
            return b.Append(')').ToString();
        }
    }
}
