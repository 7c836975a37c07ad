using System;
using System.Collections.Concurrent;
using System.Reflection;

namespace Bexil.Runtime
{
    // The remembered member lookups, bounded so that a caller asking for
    // ever new names cannot make them grow without end.
    static class LookupCache
    {
        const int Limit = 16384;

        internal struct Key : IEquatable<Key>
        {
            readonly Type type;
            readonly string name;
            readonly Type[] types;
            readonly int hash;

            public Key(Type type, string name, Type[] types)
            {
                this.type = type;
                this.name = name;
                this.types = types;
                int h = type.GetHashCode() * 31 + name.GetHashCode();
                if (types != null)
                    foreach (Type a in types) h = h * 31 + a.GetHashCode();
                hash = h;
            }

            public Type Type { get { return type; } }
            public string Name { get { return name; } }
            // Argument types: each call brings a new array, so a key may keep it.
            public Type[] Types { get { return types; } }

            public bool Equals(Key other)
            {
                if (hash != other.hash || !ReferenceEquals(type, other.type) || !string.Equals(name, other.name))
                    return false;
                if (types == null || other.types == null) return types == other.types;
                if (types.Length != other.types.Length) return false;
                for (int i = 0; i < types.Length; i++)
                    if (!ReferenceEquals(types[i], other.types[i])) return false;
                return true;
            }

            public override bool Equals(object o) { return o is Key && Equals((Key)o); }
            public override int GetHashCode() { return hash; }
        }

        internal static readonly ConcurrentDictionary<Key, MethodInfo> MethodsByTypes =
            new ConcurrentDictionary<Key, MethodInfo>();
        internal static readonly ConcurrentDictionary<Key, MethodInfo> MethodsWithDefaults =
            new ConcurrentDictionary<Key, MethodInfo>();
        internal static readonly ConcurrentDictionary<Key, MethodInfo> MethodsByName =
            new ConcurrentDictionary<Key, MethodInfo>();
        // invokeForString's sites, apart from the whole calls' table: a
        // property found by name alone would have the same key there.
        internal static readonly ConcurrentDictionary<Key, CallSites.Site> StringCalls =
            new ConcurrentDictionary<Key, CallSites.Site>();
        internal static readonly ConcurrentDictionary<MethodBase, object[]> LeftOutValues =
            new ConcurrentDictionary<MethodBase, object[]>();
        internal static readonly ConcurrentDictionary<MethodBase, int> ParameterCounts =
            new ConcurrentDictionary<MethodBase, int>();
        internal static readonly ConcurrentDictionary<Key, PropertyInfo> PropertiesByName =
            new ConcurrentDictionary<Key, PropertyInfo>();
        internal static readonly ConcurrentDictionary<Key, PropertyInfo> PropertiesByType =
            new ConcurrentDictionary<Key, PropertyInfo>();
        internal static readonly ConcurrentDictionary<string, Type> TypesByName =
            new ConcurrentDictionary<string, Type>();
        internal static readonly ConcurrentDictionary<Type, string> TypeNames =
            new ConcurrentDictionary<Type, string>();
        internal static readonly ConcurrentDictionary<MethodInfo, Type> ReturnTypes =
            new ConcurrentDictionary<MethodInfo, Type>();

        internal static bool AllPresent(Type[] types)
        {
            if (types == null) return false;
            foreach (Type t in types) if (t == null) return false;
            return true;
        }

        internal static readonly ConcurrentDictionary<string, CallSites.Site> CreationsByName =
            new ConcurrentDictionary<string, CallSites.Site>();

        internal static void Remember<K, V>(ConcurrentDictionary<K, V> cache, K key, V value)
        {
            if (cache.Count < Limit) cache.TryAdd(key, value);
        }

        // The remembered answer for key, else the runtime's, remembered when found.
        internal static V Find<K, V>(ConcurrentDictionary<K, V> cache, K key, Func<K, V> ask)
        {
            V value;
            if (cache.TryGetValue(key, out value)) return value;
            value = ask(key);
            if (value != null && cache.Count < Limit) cache.TryAdd(key, value);
            return value;
        }
    }
}
