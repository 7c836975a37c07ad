using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // The overload sets the binder resolves among, read once per type, name
    // and kind and then remembered (bounded, as every cache here).
    static class Candidates
    {
        internal enum Set : byte
        {
            Instance,          // the public instance methods of the type and its bases
            Static,            // the public static methods of the type and its bases
            InterfaceMembers,  // the instance methods the type's interfaces declare
            Constructors,
            IndexerGetters,
            IndexerSetters,
            InterfaceGetters,  // the indexers of the type's interfaces
            InterfaceSetters,
        }

        struct Key : IEquatable<Key>
        {
            readonly Type type;
            readonly string name;
            readonly Set set;

            internal Key(Type type, string name, Set set)
            {
                this.type = type;
                this.name = name;
                this.set = set;
            }

            internal Type Type { get { return type; } }
            internal string Name { get { return name; } }
            internal Set Which { get { return set; } }

            public bool Equals(Key o) { return type == o.type && set == o.set && string.Equals(name, o.name); }
            public override bool Equals(object o) { return o is Key && Equals((Key)o); }
            public override int GetHashCode() { return type.GetHashCode() * 31 + (name == null ? 0 : name.GetHashCode()) + (int)set; }
        }

        static readonly ConcurrentDictionary<Key, Candidate[]> Sets = new ConcurrentDictionary<Key, Candidate[]>();

        internal static Candidate[] Of(Type type, string name, Set set)
        {
            return LookupCache.Find(Sets, new Key(type, name, set), Read);
        }

        static Candidate[] Read(Key key)
        {
            Type type = key.Type;
            string name = key.Name;
            Set set = key.Which;
            var list = new List<Candidate>();
            switch (set)
            {
                case Set.Instance:
                    foreach (MethodInfo m in InstanceMethods(type, name))
                        AddCallable(list, m, null, false);
                    break;
                case Set.Static:
                    if (type.IsInterface) break;
                    foreach (MethodInfo m in MethodsNamed(type, name, BindingFlags.Static | BindingFlags.FlattenHierarchy))
                        AddCallable(list, m, null, false);
                    break;
                case Set.InterfaceMembers:
                    if (type.IsInterface) break;
                    foreach (Type i in type.GetInterfaces())
                        foreach (MethodInfo m in MethodsNamed(i, name, BindingFlags.Instance))
                            AddCallable(list, m, null, false);
                    break;
                case Set.Constructors:
                    foreach (ConstructorInfo c in type.GetConstructors(BindingFlags.Public | BindingFlags.Instance))
                        AddCallable(list, c, null, false);
                    break;
                case Set.IndexerGetters:
                case Set.IndexerSetters:
                    foreach (PropertyInfo p in Indexers(type, type.IsInterface))
                        AddAccessor(list, p, set == Set.IndexerSetters);
                    break;
                case Set.InterfaceGetters:
                case Set.InterfaceSetters:
                    if (type.IsInterface) break;
                    foreach (Type i in type.GetInterfaces())
                        foreach (PropertyInfo p in Indexers(i, false))
                            AddAccessor(list, p, set == Set.InterfaceSetters);
                    break;
            }
            if (set == Set.InterfaceMembers || set == Set.InterfaceGetters || set == Set.InterfaceSetters)
                InterfaceMembers.KeepOnePerImplementation(type, list, c => (MethodInfo)c.Method);
            return list.ToArray();
        }

        // A class's public instance methods of that name, inherited ones
        // included; an interface's own, its base interfaces' and object's (as C# sees them).
        static IEnumerable<MethodInfo> InstanceMethods(Type type, string name)
        {
            foreach (MethodInfo m in MethodsNamed(type, name, BindingFlags.Instance)) yield return m;
            if (!type.IsInterface) yield break;
            foreach (Type i in type.GetInterfaces())
                foreach (MethodInfo m in MethodsNamed(i, name, BindingFlags.Instance)) yield return m;
            foreach (MethodInfo m in MethodsNamed(typeof(object), name, BindingFlags.Instance)) yield return m;
        }

        // The public methods of that name: asked by name, so the runtime's
        // own lookup by name answers, not a walk over all of a type's methods.
        static MemberInfo[] MethodsNamed(Type type, string name, BindingFlags flags)
        {
            return type.GetMember(name, MemberTypes.Method, BindingFlags.Public | flags);
        }

        // The public indexers of a type (properties with index parameters
        // named by its DefaultMemberAttribute), its base types' too; of an
        // interface with withBases, its base interfaces' as well.
        static IEnumerable<PropertyInfo> Indexers(Type type, bool withBases)
        {
            const BindingFlags flags = BindingFlags.Public | BindingFlags.Instance;
            foreach (PropertyInfo p in type.GetProperties(flags))
                if (IsIndexer(p)) yield return p;
            if (!withBases) yield break;
            foreach (Type i in type.GetInterfaces())
                foreach (PropertyInfo p in i.GetProperties(flags))
                    if (IsIndexer(p)) yield return p;
        }

        static bool IsIndexer(PropertyInfo p)
        {
            if (p.GetIndexParameters().Length == 0) return false;
            foreach (CustomAttributeData a in p.DeclaringType.GetCustomAttributesData())
                if (a.AttributeType == typeof(DefaultMemberAttribute) && a.ConstructorArguments.Count == 1)
                    return p.Name == (a.ConstructorArguments[0].Value as string);
            return false;
        }

        static void AddAccessor(List<Candidate> list, PropertyInfo p, bool setter)
        {
            MethodInfo accessor = setter ? p.GetSetMethod() : p.GetGetMethod();
            // An indexer without that public accessor still takes part: C# resolves, then refuses it.
            MethodInfo any = accessor ?? p.GetGetMethod() ?? p.GetSetMethod();
            if (any == null || !Candidate.IsCallable(any)) return;
            list.Add(new Candidate(any, p, false));
        }

        static void AddCallable(List<Candidate> list, MethodBase m, PropertyInfo indexer, bool isExtension)
        {
            if (Candidate.IsCallable(m)) list.Add(new Candidate(m, indexer, isExtension));
        }

        // The public methods whose names differ from name only in case, for an error's candidates.
        internal static Candidate[] NamedIgnoringCase(Type type, string name)
        {
            var list = new List<Candidate>();
            const BindingFlags flags = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                       BindingFlags.FlattenHierarchy | BindingFlags.IgnoreCase;
            foreach (MemberInfo m in type.GetMember(name, MemberTypes.Method, flags))
                if (m.Name != name) AddCallable(list, (MethodBase)m, null, false);
            return list.ToArray();
        }

        // The extension methods of that name in the given static classes.
        internal static Candidate[] Extensions(Type[] classes, string name)
        {
            var list = new List<Candidate>();
            foreach (Type c in classes)
                foreach (MethodInfo m in ExtensionsOf(c))
                    if (m.Name == name) list.Add(new Candidate(m, null, true));
            return list.ToArray();
        }

        static readonly ConcurrentDictionary<Type, MethodInfo[]> ClassExtensions =
            new ConcurrentDictionary<Type, MethodInfo[]>();

        // A static class's public extension methods that reflection can call.
        internal static MethodInfo[] ExtensionsOf(Type c)
        {
            return LookupCache.Find(ClassExtensions, c, ReadExtensions);
        }

        static MethodInfo[] ReadExtensions(Type c)
        {
            var list = new List<MethodInfo>();
            if (c.IsAbstract && c.IsSealed && !c.IsGenericType && c.IsDefined(typeof(System.Runtime.CompilerServices.ExtensionAttribute), false))
            {
                foreach (MethodInfo m in c.GetMethods(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly))
                {
                    if (!m.IsDefined(typeof(System.Runtime.CompilerServices.ExtensionAttribute), false)) continue;
                    ParameterInfo[] parameters = m.GetParameters();
                    // A `ref this` receiver would be a copy of the boxed object: left out.
                    if (parameters.Length == 0 || (parameters[0].ParameterType.IsByRef && !parameters[0].IsIn)) continue;
                    if (Candidate.IsCallable(m)) list.Add(m);
                }
            }
            return list.ToArray();
        }

        static readonly ConcurrentDictionary<Assembly, Type[]> AssemblyClasses =
            new ConcurrentDictionary<Assembly, Type[]>();

        // The public top-level static classes of an assembly that hold extension methods.
        internal static Type[] ExtensionClassesOf(Assembly a)
        {
            return LookupCache.Find(AssemblyClasses, a, k => Array.FindAll(LoadableTypes(k),
                t => t.IsPublic && !t.IsNested && ExtensionsOf(t).Length > 0));
        }

        // The types of an assembly that load; those whose dependencies are missing are passed over.
        static Type[] LoadableTypes(Assembly a)
        {
            try
            {
                return a.GetExportedTypes();
            }
            catch (ReflectionTypeLoadException e)
            {
                return Array.FindAll(e.Types, t => t != null);
            }
            catch (Exception)
            {
                try
                {
                    return a.GetTypes();
                }
                catch (ReflectionTypeLoadException e)
                {
                    return Array.FindAll(e.Types, t => t != null);
                }
            }
        }
    }
}
