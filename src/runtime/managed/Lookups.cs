using System;
using System.IO;
using System.Reflection;

namespace Bexil.Runtime
{
    // The runtime's lookups as the whole calls ask them: names with a NUL find
    // nothing, and found answers are remembered (LookupCache). Each otherwise
    // does exactly the runtime operation it is named after, so errors are the
    // runtime's own.
    static partial class Ops
    {
        // Names. The runtimes hand member, type and assembly names to native lookups as
        // C strings, which end at the first NUL: "Add\0junk" would find Add (Mono), and
        // Activator would create the type before the NUL (CoreCLR). No name in metadata
        // holds a NUL, so such a name finds nothing, as any missing name.
        static bool HasNul(string name) { return name != null && name.IndexOf('\0') >= 0; }

        // A character that no assembly or type name holds, asked for in place of each NUL:
        // the runtime then fails as for any missing name, in its own words, and the NUL is
        // put back into them.
        const char NulStandIn = '\uFFFF';

        static string StandIn(string name) { return name == null ? null : name.Replace('\0', NulStandIn); }
        static string Restored(string text) { return text == null ? null : text.Replace(NulStandIn, '\0'); }

        static T WithNulStandIns<T>(Func<T> lookup)
        {
            try { return lookup(); }
            catch (FileNotFoundException e) { throw new FileNotFoundException(Restored(e.Message), Restored(e.FileName)); }
            catch (FileLoadException e) { throw new FileLoadException(Restored(e.Message), Restored(e.FileName)); }
            catch (TypeLoadException e) { throw new TypeLoadException(Restored(e.Message)); }
        }

        // Mono builds a type's Name anew on every call; a type's name never changes.
        internal static string MemberName(MemberInfo m)
        {
            Type t = m as Type;
            if (t == null) return m.Name;
            return LookupCache.Find(LookupCache.TypeNames, t, k => k.Name);
        }

        internal static Type AssemblyGetType(Assembly a, string name)
        {
            if (a != null && HasNul(name)) return null;
            return a.GetType(name);
        }

        // Activator.CreateInstance(assemblyName, typeName) and Unwrap.
        internal static object CreateInstanceByName(string assemblyName, string typeName)
        {
            if (HasNul(assemblyName) || HasNul(typeName))
                return WithNulStandIns(() => CreateByName(StandIn(assemblyName), StandIn(typeName)));
            CallSites.Site known;
            string key = assemblyName + "\0" + typeName; // neither name holds a NUL here
            if (LookupCache.CreationsByName.TryGetValue(key, out known)) return known.Invoke(null, NoArguments);
            object made = CreateByName(assemblyName, typeName);
            RememberCreation(key, made);
            return made;
        }

        static readonly bool OnMono = Type.GetType("Mono.Runtime") != null;

        // Activator.CreateInstance(assemblyName, typeName), unwrapped. Mono
        // casts the assembly that the resolve handler found to a runtime
        // assembly, which one defined at run time is not, and fails with
        // InvalidCastException; .NET takes the handler's assembly as it is,
        // and so does this: the handler is asked again and its dynamic
        // assembly's class made with its public parameterless constructor.
        static object CreateByName(string assemblyName, string typeName)
        {
            try
            {
                return Activator.CreateInstance(assemblyName, typeName).Unwrap();
            }
            catch (InvalidCastException) when (OnMono && ResolveHook.Registered)
            {
                Assembly found = ResolveHook.OnResolve(null, new ResolveEventArgs(assemblyName));
                if (found == null || !found.IsDynamic) throw;
                return Activator.CreateInstance(found.GetType(typeName, true));
            }
        }

        // A class that Activator.CreateInstance(assemblyName, typeName) found
        // and made an object of: a loaded assembly stays loaded and its types
        // stay what they are, so later creations of the same names go to its
        // public parameterless constructor straight away, as a creation site
        // (compiled from the third call). Only classes a compiled constructor
        // makes as Activator would are remembered.
        static void RememberCreation(string key, object made)
        {
            if (made == null) return;
            Type type = made.GetType();
            ConstructorInfo c = type.GetConstructor(Type.EmptyTypes);
            if (c == null || !CompiledInvokers.FitsConstructor(c, Type.EmptyTypes)) return;
            var site = new CallSites.Site(type, null, null, Type.EmptyTypes, 0, type, 0, false, true);
            site.Constructor = c;
            LookupCache.Remember(LookupCache.CreationsByName, key, site);
        }

        // A type once found by name stays found; names not found are asked again.
        internal static Type TypeGetType(string name)
        {
            if (name == null) return Type.GetType(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.TypesByName, name, k => Type.GetType(k));
        }

        // Member lookups are remembered: a type's members never change, so the
        // remembered answer is the one the runtime would give again. Only found
        // members are kept; misses and errors are asked of the runtime each time.
        // A null argument goes straight to the runtime for its own error.
        internal static MethodInfo GetMethodByTypes(Type t, string name, Type[] types)
        {
            if (t == null || name == null || !LookupCache.AllPresent(types)) return t.GetMethod(name, types);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsByTypes, new LookupCache.Key(t, name, types),
                k => MethodSelection.ByTypes(k.Type, k.Name, k.Types));
        }

        // For arguments that no method takes as they are: the one method that takes
        // them followed by optional parameters only, else null.
        internal static MethodInfo GetMethodWithDefaults(Type t, string name, Type[] types)
        {
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsWithDefaults, new LookupCache.Key(t, name, types),
                k => MethodSelection.WithDefaults(k.Type, k.Name, k.Types));
        }

        internal static MethodInfo GetMethodByName(Type t, string name)
        {
            if (t == null || name == null) return t.GetMethod(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsByName, new LookupCache.Key(t, name, null),
                k => k.Type.GetMethod(k.Name));
        }

        internal static int ParameterCount(MethodBase m)
        {
            if (m == null) return m.GetParameters().Length;
            return LookupCache.Find(LookupCache.ParameterCounts, m, k => k.GetParameters().Length);
        }

        internal static Type ReturnType(MethodInfo m)
        {
            if (m == null) return m.ReturnType;
            return LookupCache.Find(LookupCache.ReturnTypes, m, k => k.ReturnType);
        }

        internal static PropertyInfo GetProperty(Type t, string name)
        {
            if (t == null || name == null) return t.GetProperty(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.PropertiesByName, new LookupCache.Key(t, name, null),
                k => k.Type.GetProperty(k.Name));
        }

        // A null returnType is refused, as .NET Framework's GetProperty does; modern
        // .NET would take it to mean "any type".
        internal static PropertyInfo GetPropertyTyped(Type t, string name, Type returnType)
        {
            if (t != null && name != null && returnType == null) throw new ArgumentNullException("returnType");
            if (t == null || name == null) return t.GetProperty(name, returnType);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.PropertiesByType, new LookupCache.Key(t, name, new[] { returnType }),
                k => k.Type.GetProperty(k.Name, k.Types[0]));
        }
    }
}
