using System;
using System.Runtime.CompilerServices;
using System.Threading;

namespace Bexil.Runtime.Binding
{
    // The plans call sites bound, remembered by exactly what binding
    // depends on: the kind, the type, the name (ordinal), each argument's
    // type, the explicit type arguments and the extension scope (by
    // identity). Only plans are remembered: a call that fails binds again
    // each time. A direct-mapped table of immutable entries: a lookup takes
    // no lock and allocates nothing, a newer entry replaces an older one in
    // its place, and the table never grows. Each thread also keeps the entry
    // it found last, matched without hashing the key.
    static unsafe class PlanCache
    {
        const int Size = 4096;

        sealed class Entry
        {
            internal readonly BindKind Kind;
            internal readonly Type Type;
            internal readonly string Name;
            internal readonly Type[] Arguments;
            internal readonly Type[] TypeArguments;
            internal readonly ExtensionScope Extensions;
            internal readonly int Hash;
            internal readonly CallPlan Plan;

            internal Entry(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments,
                           ExtensionScope extensions, int hash, CallPlan plan)
            {
                Kind = kind;
                Type = type;
                Name = name;
                Arguments = arguments;
                TypeArguments = typeArguments;
                Extensions = extensions;
                Hash = hash;
                Plan = plan;
            }

            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal bool IsFor(BindKind kind, Type type, char* name, int nameLength, Type[] arguments,
                                Type[] typeArguments, ExtensionScope extensions)
            {
                return ReferenceEquals(Type, type) && Kind == kind && ReferenceEquals(Extensions, extensions) &&
                       SameText(Name, name, nameLength) && SameTypes(Arguments, arguments) &&
                       SameTypes(TypeArguments, typeArguments);
            }
        }

        static readonly Entry[] Table = new Entry[Size];
        [ThreadStatic] static Entry last;

        // The plan of the call site, bound on its first call (CallBinder.Bind).
        // arguments may be a buffer the caller reuses: an entry keeps a copy.
        internal static CallPlan Find(BindKind kind, Type type, char* name, int nameLength, Type[] arguments,
                                      Type[] typeArguments, ExtensionScope extensions)
        {
            Entry e = last;
            if (e != null && e.IsFor(kind, type, name, nameLength, arguments, typeArguments, extensions)) return e.Plan;
            int hash = HashOf(kind, type, name, nameLength, arguments, typeArguments, extensions);
            e = Volatile.Read(ref Table[hash & (Size - 1)]);
            if (e == null || e.Hash != hash || !e.IsFor(kind, type, name, nameLength, arguments, typeArguments, extensions))
                e = Bind(kind, type, name, nameLength, arguments, typeArguments, extensions, hash);
            last = e;
            return e.Plan;
        }

        // The plan this thread found last, when it was for exactly this call
        // without type arguments and the arguments' own run-time types (none
        // null): the repeated call's match, made on the values with no types
        // gathered and no hashing. Null sends the call to Find.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static CallPlan Again(BindKind kind, Type type, char* name, int nameLength, object[] args,
                                       ExtensionScope extensions)
        {
            Entry e = last;
            if (e == null || !ReferenceEquals(e.Type, type) || e.Kind != kind || e.TypeArguments != null ||
                !ReferenceEquals(e.Extensions, extensions) || !SameText(e.Name, name, nameLength))
                return null;
            Type[] types = e.Arguments;
            if (types.Length != args.Length) return null;
            for (int i = 0; i < types.Length; i++)
            {
                object a = args[i];
                if (a == null || !ReferenceEquals(a.GetType(), types[i])) return null;
            }
            return e.Plan;
        }

        internal static CallPlan Find(BindKind kind, Type type, string name, Type[] arguments, Type[] typeArguments,
                                      ExtensionScope extensions)
        {
            fixed (char* chars = name)
                return Find(kind, type, chars, name == null ? -1 : name.Length, arguments, typeArguments, extensions);
        }

        // Kept out of the hit path above.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static Entry Bind(BindKind kind, Type type, char* name, int nameLength, Type[] arguments, Type[] typeArguments,
                          ExtensionScope extensions, int hash)
        {
            string text = nameLength < 0 ? null : new string(name, 0, nameLength);
            Type[] own = arguments == null ? null : (Type[])arguments.Clone();
            Type[] ownTypeArguments = typeArguments == null ? null : (Type[])typeArguments.Clone();
            CallPlan plan = CallBinder.Bind(kind, type, text, own, ownTypeArguments, extensions);
            if (Diagnostics.Bind)
                Diagnostics.BindLine(kind + " " + (type == null ? "" : type.FullName + ".") + text +
                                     Diagnostics.Describe(own) + ": " + Diagnostics.Describe(plan.Method) +
                                     (plan.IsExtension ? ", an extension method" : "") +
                                     (plan.ExpandedForm ? ", its params array given element by element" : ""));
            var e = new Entry(kind, type, text, own, ownTypeArguments, extensions, hash, plan);
            Volatile.Write(ref Table[hash & (Size - 1)], e);
            return e;
        }

        static int HashOf(BindKind kind, Type type, char* name, int nameLength, Type[] arguments, Type[] typeArguments,
                          ExtensionScope extensions)
        {
            int h = (int)kind;
            if (type != null) h = h * 31 + CallSites.TypeHash(type);
            for (int i = 0; i < nameLength; i++) h = h * 31 + name[i];
            if (arguments != null)
                foreach (Type t in arguments) h = h * 41 + (t == null ? 7 : CallSites.TypeHash(t));
            if (typeArguments != null)
                foreach (Type t in typeArguments) h = h * 43 + (t == null ? 11 : CallSites.TypeHash(t));
            if (extensions != null) h = h * 47 + extensions.Id;
            // Mixed, so that keys differing only in high bits (types' handles
            // are addresses) do not share the table's low-bit index.
            uint m = (uint)h;
            m ^= m >> 16;
            m *= 0x85ebca6b;
            m ^= m >> 13;
            m *= 0xc2b2ae35;
            m ^= m >> 16;
            return (int)m;
        }

        // Four chars at a time: Mono's compiled loops cost more than the rest of a hit.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static bool SameText(string s, char* chars, int length)
        {
            if (s == null) return length < 0;
            if (s.Length != length) return false;
            fixed (char* p = s)
            {
                int i = 0;
                for (; i + 4 <= length; i += 4)
                    if (*(long*)(p + i) != *(long*)(chars + i)) return false;
                for (; i < length; i++)
                    if (p[i] != chars[i]) return false;
            }
            return true;
        }

        // Element by element by identity; no type arguments and none given are the same.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool SameTypes(Type[] a, Type[] b)
        {
            if (ReferenceEquals(a, b)) return true;
            int n = a == null ? 0 : a.Length;
            if (n != (b == null ? 0 : b.Length)) return false;
            for (int i = 0; i < n; i++)
                if (!ReferenceEquals(a[i], b[i])) return false;
            return true;
        }
    }
}
