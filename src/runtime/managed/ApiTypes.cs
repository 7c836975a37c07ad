using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // The types the Java API names, by their full names as reflection
    // writes them: "Ns.Outer+Inner", "Ns.Matrix`1[System.Double]",
    // "Ns.Pair`2[[Ns.Key, Lib],[System.String, mscorlib]]", "System.Int32[]".
    // A name is looked up in an assembly; a type argument that names its
    // assembly is taken from the loaded assembly of that name, and one that
    // names none from the same assembly, then the base library, then every
    // other loaded assembly (the one that has it; several are ambiguous).
    // Names found are remembered per assembly.
    static unsafe class ApiTypes
    {
        sealed class Known
        {
            internal readonly Assembly Assembly;
            internal readonly string Name;
            internal readonly Type Type;

            internal Known(Assembly assembly, string name, Type type)
            {
                Assembly = assembly;
                Name = name;
                Type = type;
            }
        }

        [ThreadStatic] static Known last;

        // Per assembly (by identity: two loads of one file are two assemblies), by name.
        static readonly ConcurrentDictionary<Assembly, ConcurrentDictionary<string, Known>> Found =
            new ConcurrentDictionary<Assembly, ConcurrentDictionary<string, Known>>();

        // The type of that full name in the assembly.
        internal static Type Find(Assembly a, char* name, int nameLength)
        {
            Known k = last;
            if (k != null && ReferenceEquals(k.Assembly, a) && PlanCache.SameText(k.Name, name, nameLength)) return k.Type;
            string n = new string(name, 0, nameLength);
            k = Find(a, n);
            last = k;
            return k.Type;
        }

        static Known Find(Assembly a, string name)
        {
            Known k;
            ConcurrentDictionary<string, Known> names = Found.GetOrAdd(a, x => new ConcurrentDictionary<string, Known>());
            if (names.TryGetValue(name, out k)) return k;
            // Lookups by name stop at a NUL on Mono: such a name finds nothing, as any missing name.
            Type t = name.IndexOf('\0') >= 0 ? null : Resolve(a, name, true);
            if (t == null) throw MissingType(a, name);
            k = new Known(a, name, t);
            LookupCache.Remember(names, name, k);
            return k;
        }

        // A type by name for a type argument, an out holder or an extension
        // class: the assembly's, else as a type argument is looked up.
        internal static Type Named(Assembly context, string name)
        {
            Type t = Resolve(context, name, false);
            if (t == null)
                throw new TypeLoadException("no type " + name + " in the loaded assemblies" +
                                            (context == null ? "" : " (looked up first in " + context.GetName().Name + ")"));
            return t;
        }

        // own: the name is the assembly's own type (its definition is looked
        // up there only); else a type argument's rules hold for it too.
        static Type Resolve(Assembly context, string name, bool own)
        {
            var p = new NameParser(name);
            Type t = own ? p.TypeName(context, true) : p.Argument(context);
            return p.AtEnd ? t : null;
        }

        // Reads a type name at a time: the definition, its type arguments
        // in brackets, then array, pointer and by-ref suffixes.
        sealed class NameParser
        {
            readonly string s;
            int at;

            internal NameParser(string s) { this.s = s; }

            internal bool AtEnd { get { return at == s.Length; } }

            char Peek(int ahead = 0) { return at + ahead < s.Length ? s[at + ahead] : '\0'; }

            // A type name up to the end, a ']' or a ',' that is not inside brackets.
            internal Type TypeName(Assembly context, bool own)
            {
                int start = at;
                while (at < s.Length && s[at] != '[' && s[at] != ']' && s[at] != ',' && s[at] != '&' && s[at] != '*')
                {
                    if (s[at] == '\\') at++;
                    at++;
                }
                string definition = s.Substring(start, at - start).Trim();
                if (definition.Length == 0) return null;
                Type[] arguments = null;
                if (Peek() == '[' && Peek(1) != ']' && Peek(1) != ',')
                {
                    at++;
                    var list = new List<Type>();
                    for (;;)
                    {
                        Type a = Argument(context);
                        if (a == null) return null;
                        list.Add(a);
                        if (Peek() == ',') { at++; continue; }
                        if (Peek() != ']') return null;
                        at++;
                        break;
                    }
                    arguments = list.ToArray();
                }
                Type t = own ? Lookup(context, definition) : Anywhere(context, definition);
                if (t == null) return null;
                if (arguments != null)
                {
                    if (!t.IsGenericTypeDefinition || t.GetGenericArguments().Length != arguments.Length)
                        throw new TypeLoadException(TypeNames.Full(t) + " takes " + t.GetGenericArguments().Length +
                                                    " type arguments, not " + arguments.Length);
                    try
                    {
                        t = t.MakeGenericType(arguments);
                    }
                    catch (ArgumentException e)
                    {
                        throw new TypeLoadException("the type arguments do not fit " + TypeNames.Full(t) + ": " + e.Message);
                    }
                }
                return Suffixes(t);
            }

            // One type argument: a plain name, or one in brackets that may name its assembly.
            internal Type Argument(Assembly context)
            {
                while (Peek() == ' ') at++;
                if (Peek() != '[') return TypeName(context, false);
                at++;
                int start = at;
                Type t = TypeName(context, false);
                if (Peek() == ',')
                {
                    // Assembly-qualified: the assembly's name runs to the closing bracket.
                    int nameEnd = at;
                    at++;
                    int assemblyStart = at;
                    while (at < s.Length && s[at] != ']') at++;
                    string assemblyName = s.Substring(assemblyStart, at - assemblyStart).Trim();
                    t = Qualified(s.Substring(start, nameEnd - start).Trim(), assemblyName);
                }
                if (Peek() != ']') return null;
                at++;
                return t;
            }

            Type Suffixes(Type t)
            {
                for (;;)
                {
                    if (Peek() == '[' && (Peek(1) == ']' || Peek(1) == ','))
                    {
                        at++;
                        int rank = 1;
                        while (Peek() == ',') { rank++; at++; }
                        if (Peek() != ']') return null;
                        at++;
                        t = rank == 1 ? t.MakeArrayType() : t.MakeArrayType(rank);
                    }
                    else if (Peek() == '*') { at++; t = t.MakePointerType(); }
                    else if (Peek() == '&') { at++; t = t.MakeByRefType(); }
                    else return t;
                }
            }
        }

        // A type of the assembly itself.
        static Type Lookup(Assembly a, string name)
        {
            if (a == null) return null;
            try
            {
                return Ops.AssemblyGetType(a, name);
            }
            catch (ArgumentException)
            {
                return null;
            }
        }

        // A name without an assembly: the context's, the base library's, else
        // the one other loaded assembly's that has it.
        static Type Anywhere(Assembly context, string name)
        {
            Type t = Lookup(context, name) ?? Lookup(typeof(object).Assembly, name);
            if (t != null) return t;
            foreach (Assembly a in AppDomain.CurrentDomain.GetAssemblies())
            {
                if (ReferenceEquals(a, context) || a.IsDynamic) continue;
                Type here = Lookup(a, name);
                if (here == null || here == t) continue;
                if (t != null)
                    throw new AmbiguousMatchException("the type " + name + " is in both " + t.Assembly.GetName().Name +
                                                      " and " + a.GetName().Name + ": name its assembly, as [" + name +
                                                      ", " + a.GetName().Name + "]");
                t = here;
            }
            return t;
        }

        // A type in the loaded assembly of that name (its full name, or its
        // simple name), else the runtime's own lookup by assembly-qualified name.
        static Type Qualified(string name, string assemblyName)
        {
            string simple = assemblyName;
            int comma = simple.IndexOf(',');
            if (comma >= 0) simple = simple.Substring(0, comma).Trim();
            Type bySimpleName = null;
            foreach (Assembly a in AppDomain.CurrentDomain.GetAssemblies())
            {
                if (a.IsDynamic) continue;
                if (a.FullName == assemblyName)
                {
                    Type exact = Lookup(a, name);
                    if (exact != null) return exact;
                }
                if (bySimpleName == null && a.GetName().Name == simple) bySimpleName = Lookup(a, name);
            }
            return bySimpleName ?? Type.GetType(name + ", " + assemblyName, false);
        }

        static Exception MissingType(Assembly a, string name)
        {
            string simple = name;
            int bracket = simple.IndexOf('[');
            if (bracket >= 0) simple = simple.Substring(0, bracket);
            simple = simple.Substring(Math.Max(simple.LastIndexOf('.'), simple.LastIndexOf('+')) + 1);
            var near = new StringBuilder();
            int listed = 0;
            foreach (Type t in TypesOf(a))
            {
                if (t == null || (t.Name != simple && !string.Equals(t.FullName, name, StringComparison.OrdinalIgnoreCase)))
                    continue;
                if (listed++ == 8) break;
                near.Append(near.Length == 0 ? "; candidates: " : ", ").Append(t.FullName);
            }
            return new TypeLoadException("no type " + name + " in " + a.GetName().Name + near);
        }

        static Type[] TypesOf(Assembly a)
        {
            try
            {
                return a.GetTypes();
            }
            catch (ReflectionTypeLoadException e)
            {
                return e.Types;
            }
        }
    }
}
