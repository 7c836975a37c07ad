using System;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime
{
    // Method choices beyond the runtime's own selection by argument types,
    // made only where that selection fails: a call it answers keeps its answer.
    static class MethodSelection
    {
        // What Type.GetMethod(name) and GetMethod(name, types) look through.
        const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

        // Type.GetMethod(name, types); where it is ambiguous only because of generic
        // method definitions (which cannot be invoked without type arguments), the
        // non-generic method the runtime's binder picks among the rest.
        internal static MethodInfo ByTypes(Type t, string name, Type[] types)
        {
            try
            {
                return t.GetMethod(name, types);
            }
            catch (AmbiguousMatchException)
            {
                MethodInfo plain = AmongNonGeneric(t, name, types);
                if (plain == null) throw;
                return plain;
            }
        }

        // The binder's choice among the public non-generic methods of that name;
        // null when none fits or they are ambiguous among themselves.
        static MethodInfo AmongNonGeneric(Type t, string name, Type[] types)
        {
            var candidates = new List<MethodBase>();
            foreach (MethodInfo m in t.GetMethods(Public))
                if (m.Name == name && !m.IsGenericMethodDefinition) candidates.Add(m);
            if (candidates.Count == 0) return null;
            try
            {
                return (MethodInfo)Type.DefaultBinder.SelectMethod(Public, candidates.ToArray(), types, null);
            }
            catch (AmbiguousMatchException)
            {
                return null;
            }
        }

        // The one public non-generic method of that name whose leading parameter
        // types are exactly types and whose remaining parameters are all optional;
        // null when there is none or more than one.
        internal static MethodInfo WithDefaults(Type t, string name, Type[] types)
        {
            MethodInfo found = null;
            foreach (MethodInfo m in t.GetMethods(Public))
            {
                if (m.Name != name || m.IsGenericMethodDefinition || !TakesWithDefaults(m.GetParameters(), types))
                    continue;
                if (found != null) return null;
                found = m;
            }
            return found;
        }

        static bool TakesWithDefaults(ParameterInfo[] parameters, Type[] types)
        {
            if (parameters.Length <= types.Length) return false;
            for (int i = 0; i < types.Length; i++)
                if (parameters[i].ParameterType != types[i]) return false;
            for (int i = types.Length; i < parameters.Length; i++)
                if (!parameters[i].IsOptional) return false;
            return true;
        }

        // args followed by the value each remaining parameter takes when left out.
        // The values are made here, of the parameters' own types, not left to
        // Invoke's Type.Missing: Mono 6.8 puts a parameter's raw default value in
        // place unchecked (an enum's number for a nullable enum, a null for a struct,
        // Missing itself for an optional int without a default), which corrupts the
        // call or aborts the process.
        internal static object[] FillDefaults(MethodBase m, object[] args)
        {
            object[] defaults = LookupCache.Find(LookupCache.LeftOutValues, m, LeftOutValues);
            var all = new object[defaults.Length];
            Array.Copy(args, all, args.Length);
            Array.Copy(defaults, args.Length, all, args.Length, defaults.Length - args.Length);
            return all;
        }

        // Each optional parameter's value when left out, in order (null for the others).
        // Boxed values may be shared by calls: a call gets a copy of a value type.
        static object[] LeftOutValues(MethodBase m)
        {
            ParameterInfo[] parameters = m.GetParameters();
            var values = new object[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
                if (parameters[i].IsOptional) values[i] = LeftOut(parameters[i]);
            return values;
        }

        // What C# passes for an optional parameter left out: its default value; without
        // one, Type.Missing for object, else default(T).
        static object LeftOut(ParameterInfo p)
        {
            Type type = p.ParameterType;
            if (!p.HasDefaultValue && type == typeof(object)) return Type.Missing;
            object value = p.HasDefaultValue ? p.DefaultValue : null;
            Type plain = Nullable.GetUnderlyingType(type) ?? type;
            if (value == null) return type.IsValueType && plain == type ? Activator.CreateInstance(type) : null;
            if (plain.IsEnum && value.GetType() != plain) return Enum.ToObject(plain, value);
            return value;
        }
    }
}
