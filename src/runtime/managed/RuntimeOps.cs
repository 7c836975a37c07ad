using System;
using System.IO;
using System.Reflection;

namespace Bexil.Runtime
{
    // The runtime operations the native library calls, one small static method each,
    // reached from C++ through unmanaged thunks. Each does exactly the runtime operation
    // it is named after, so errors are the runtime's own.
    static partial class Ops
    {
        // Errors
        public static string ExceptionToString(Exception e) { return e.ToString(); }
        public static string ExceptionMessage(Exception e) { return e.Message; }
        public static object NewInvalidOperation(string message) { return new InvalidOperationException(message); }
        public static object NewObjectDisposed(string message) { return new ObjectDisposedException(null, message); }
        public static object NewArgumentError(string message) { return new ArgumentException(message); }
        public static object NewOutOfMemory(string message) { return new OutOfMemoryException(message); }
        public static object NewIndexOutOfRange() { return new IndexOutOfRangeException(); }

        // The error that reading through a null record raises.
        public static object NullRecordError()
        {
            try { object o = null; o.GetHashCode(); }
            catch (NullReferenceException e) { return e; }
            return new NullReferenceException();
        }

        // Objects
        public static Type GetType(object o) { return o.GetType(); }
        public static string ToStringOf(object o) { return o.ToString(); }
        public static string TypeFullName(Type t) { return t.FullName; }
        // Mono builds a type's Name anew on every call; a type's name never changes.
        public static string MemberName(MemberInfo m)
        {
            Type t = m as Type;
            if (t == null) return m.Name;
            return LookupCache.Find(LookupCache.TypeNames, t, k => k.Name);
        }
        public static string AsString(object o) { return (string)o; }
        public static int IsString(object o) { return o is string ? 1 : 0; }

        // Arrays
        public static object[] NewObjectArray(int length) { return new object[length]; }
        public static Type[] NewTypeArray(int length) { return new Type[length]; }

        // The run-time type of each argument, in order; a null argument fails
        // here with a null-reference error.
        public static Type[] ArgumentTypes(object[] args)
        {
            var types = new Type[args.Length];
            for (int i = 0; i < args.Length; i++) types[i] = args[i].GetType();
            return types;
        }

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

        // Text
        public static int IndexOf(string s, string what) { return s.IndexOf(what, StringComparison.Ordinal); }
        public static string Substring(string s, int start, int length) { return s.Substring(start, length); }

        // Loading and the domain. Mono 6.8 aborts the process ("mono_refcount_increment:
        // cannot increment a ref with value 0") when threads load one image at the same
        // time and the load fails, so explicit loads take turns. The lock is reentrant:
        // a load may run the resolve handler, which loads on the same thread.
        static readonly object LoadLock = new object();

        public static Assembly LoadFile(string path)
        {
            // Path's own refusal, which Mono's LoadFile skips.
            if (HasNul(path)) throw new ArgumentException("Illegal characters in path.", "path");
            lock (LoadLock) return Assembly.LoadFile(path);
        }

        public static Assembly Load(string name)
        {
            if (HasNul(name)) return WithNulStandIns(() => { lock (LoadLock) return Assembly.Load(StandIn(name)); });
            lock (LoadLock) return Assembly.Load(name);
        }
        public static Assembly AsAssembly(object o) { return (Assembly)o; }
        public static Type AssemblyGetType(Assembly a, string name)
        {
            if (a != null && HasNul(name)) return null;
            return a.GetType(name);
        }
        public static string AssemblyFullName(Assembly a) { return a.GetName().FullName; }
        public static object[] DomainAssemblies() { return AppDomain.CurrentDomain.GetAssemblies(); }

        // Full paths of an assembly's files. The streams that GetFiles opens are closed at once.
        // An assembly without files (dynamic, or loaded from memory like this one) has none
        // to list: GetFiles would throw for it, or name a file that does not exist.
        public static string[] AssemblyFilePaths(Assembly a)
        {
            if (a == typeof(Ops).Assembly || a.IsDynamic || string.IsNullOrEmpty(a.Location)) return new string[0];
            FileStream[] files = a.GetFiles();
            var names = new string[files.Length];
            for (int i = 0; i < files.Length; i++)
            {
                names[i] = files[i].Name;
                files[i].Dispose();
            }
            return names;
        }

        public static string ResolveEventName(ResolveEventArgs args) { return args.Name; }

        public static void AddAssemblyResolveHandler()
        {
            AppDomain.CurrentDomain.AssemblyResolve += ResolveHook.OnResolve;
            ResolveHook.Registered = true;
        }

        // Activation
        public static object CreateInstanceByName(string assemblyName, string typeName)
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

        public static object CreateInstance(Type type, object[] args) { return Activator.CreateInstance(type, args); }

        // Types and members
        // A type once found by name stays found; names not found are asked again.
        public static Type TypeGetType(string name)
        {
            if (name == null) return Type.GetType(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.TypesByName, name, k => Type.GetType(k));
        }
        // Member lookups are remembered: a type's members never change, so the
        // remembered answer is the one the runtime would give again. Only found
        // members are kept; misses and errors are asked of the runtime each time.
        // A null argument goes straight to the runtime for its own error.
        public static MethodInfo GetMethodByTypes(Type t, string name, Type[] types)
        {
            if (t == null || name == null || !LookupCache.AllPresent(types)) return t.GetMethod(name, types);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsByTypes, new LookupCache.Key(t, name, types),
                k => MethodSelection.ByTypes(k.Type, k.Name, k.Types));
        }

        // For arguments that no method takes as they are: the one method that takes
        // them followed by optional parameters only, else null.
        public static MethodInfo GetMethodWithDefaults(Type t, string name, Type[] types)
        {
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsWithDefaults, new LookupCache.Key(t, name, types),
                k => MethodSelection.WithDefaults(k.Type, k.Name, k.Types));
        }

        // The arguments followed by the default values of m's remaining parameters.
        public static object[] WithDefaults(MethodBase m, object[] args) { return MethodSelection.FillDefaults(m, args); }

        public static MethodInfo GetMethodByName(Type t, string name)
        {
            if (t == null || name == null) return t.GetMethod(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.MethodsByName, new LookupCache.Key(t, name, null),
                k => k.Type.GetMethod(k.Name));
        }

        public static int ParameterCount(MethodBase m)
        {
            if (m == null) return m.GetParameters().Length;
            return LookupCache.Find(LookupCache.ParameterCounts, m, k => k.GetParameters().Length);
        }

        public static Type ReturnType(MethodInfo m)
        {
            if (m == null) return m.ReturnType;
            return LookupCache.Find(LookupCache.ReturnTypes, m, k => k.ReturnType);
        }

        public static object Invoke(MethodBase m, object target, object[] args) { return m.Invoke(target, args); }

        public static PropertyInfo GetProperty(Type t, string name)
        {
            if (t == null || name == null) return t.GetProperty(name);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.PropertiesByName, new LookupCache.Key(t, name, null),
                k => k.Type.GetProperty(k.Name));
        }

        // A null returnType is refused, as .NET Framework's GetProperty does; modern
        // .NET would take it to mean "any type".
        public static PropertyInfo GetPropertyTyped(Type t, string name, Type returnType)
        {
            if (t != null && name != null && returnType == null) throw new ArgumentNullException("returnType");
            if (t == null || name == null) return t.GetProperty(name, returnType);
            if (HasNul(name)) return null;
            return LookupCache.Find(LookupCache.PropertiesByType, new LookupCache.Key(t, name, new[] { returnType }),
                k => k.Type.GetProperty(k.Name, k.Types[0]));
        }

        public static int IndexParameterCount(PropertyInfo p) { return p.GetIndexParameters().Length; }
        public static object GetValue(PropertyInfo p, object target) { return p.GetValue(target, null); }
        public static void SetValue(PropertyInfo p, object target, object value) { p.SetValue(target, value, null); }
        public static int IsAmbiguousMatch(Exception e) { return e is AmbiguousMatchException ? 1 : 0; }

        // Conversion under the calling thread's current culture
        public static object ChangeType(string text, Type type) { return Convert.ChangeType(text, type); }
        public static object ParseDate(string text) { return DateTime.Parse(text); }
        public static object AsDateTime(object o) { return (DateTime)o; }
        public static string DateToString(object date, string format) { return ((DateTime)date).ToString(format); }

        // Files and console
        public static int FileExists(string path) { return File.Exists(path) ? 1 : 0; }
        public static string GetDirectoryName(string path) { return Path.GetDirectoryName(path); }
        public static void ConsoleWriteLine(string text) { Console.WriteLine(text); }

        // Result holder
        public static object AsHelper(object o) { return (org.orvane.net.Helper)o; }
        public static void HelperSetType(object h, string t) { ((org.orvane.net.Helper)h).setType(t); }
        public static void HelperSetValue(object h, string v) { ((org.orvane.net.Helper)h).setValue(v); }
    }
}
