using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Threading;

namespace Bexil.Runtime
{
    // The members the whole calls found, remembered by exactly what the
    // runtime's lookup depends on: the target's run-time type (or the class
    // created), the member name compared ordinally, and each argument's
    // run-time type. The culture is no part of it: it matters only to the
    // decoding, which runs on every call. Only found members are remembered;
    // misses, ambiguity and errors are asked of the runtime again each time.
    // A direct-mapped table of immutable entries: a lookup takes no lock and
    // allocates nothing, a newer entry simply replaces an older one in its
    // place, and the table never grows.
    static unsafe class CallSites
    {
        const int Size = 4096;
        // A member is compiled after this many calls: one-off calls keep to reflection.
        const int CompileAfter = 2;

        internal sealed class Site
        {
            internal readonly object Owner;       // the target's run-time type, or the assembly or class of a creation
            internal readonly string Name;        // null for constructors
            internal readonly string Qualifier;   // a property's type name; null for others
            internal readonly Type[] Arguments;
            internal readonly int Hash;
            internal readonly MemberInfo Member;
            internal readonly int ParameterCount;
            internal readonly bool ReturnsVoid;
            internal readonly bool IsStatic;      // a static method
            internal readonly bool Compilable;
            internal CompiledInvokers.Invoker Compiled;
            internal int Calls;

            internal Site(object owner, string name, string qualifier, Type[] arguments, int hash, MemberInfo member,
                          int parameterCount, bool returnsVoid, bool compilable)
            {
                Owner = owner;
                Name = name;
                Qualifier = qualifier;
                Arguments = arguments;
                Hash = hash;
                Member = member;
                ParameterCount = parameterCount;
                ReturnsVoid = returnsVoid;
                var method = member as MethodBase;
                IsStatic = method != null && method.IsStatic;
                Compilable = compilable;
            }

            // The key's owner, name and qualifier are this site's.
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            bool IsNamed(object owner, char* name, int nameLength, char* qualifier, int qualifierLength)
            {
                return ReferenceEquals(Owner, owner) && SameText(Name, name, nameLength) &&
                       SameText(Qualifier, qualifier, qualifierLength);
            }

            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal bool Matches(int hash, object owner, char* name, int nameLength, char* qualifier, int qualifierLength,
                                  ArgumentSlot* slots, object[] args)
            {
                if (Hash != hash || !IsNamed(owner, name, nameLength, qualifier, qualifierLength)) return false;
                if (args == null) return Arguments == null;
                return TakesArgumentsOf(slots, args);
            }

            // Matches without the hash, for the site a lookup found last. A
            // null argument never matches here: its null-reference error is
            // raised where the hash is made, as on every other call.
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal bool IsFor(object owner, char* name, int nameLength, char* qualifier, int qualifierLength,
                                ArgumentSlot* slots, object[] args)
            {
                if (!IsNamed(owner, name, nameLength, qualifier, qualifierLength)) return false;
                if (args == null) return Arguments == null;
                for (int i = 0; i < args.Length; i++)
                    if (args[i] == null) return false;
                return TakesArgumentsOf(slots, args);
            }

            // Whether the arguments' run-time types are this site's (args not null).
            internal bool TakesArgumentsOf(ArgumentSlot* slots, object[] args)
            {
                if (Arguments == null || Arguments.Length != args.Length) return false;
                for (int i = 0; i < args.Length; i++)
                    if (!ReferenceEquals(Arguments[i], CallArguments.TypeOf(slots, args, i))) return false;
                return true;
            }

            // Calls the member: compiled once it has been called often enough.
            internal object Invoke(object target, object[] args)
            {
                CompiledInvokers.Invoker compiled = Compiled;
                if (compiled == null && Compilable && Interlocked.Increment(ref Calls) > CompileAfter)
                    compiled = Compiled = Compile();
                if (compiled != null) return CompiledInvokers.Call(compiled, target, args);
                var method = Member as MethodInfo;
                if (method != null) return method.Invoke(target, args);
                var property = Member as PropertyInfo;
                if (property != null) return property.GetValue(target, null);
                return Activator.CreateInstance((Type)Member, args);
            }

            // Sets the property: compiled once values of its own type (or, for
            // a reference type, of a type it takes as it is) have been
            // assigned often enough; any other value goes through reflection,
            // which converts it or refuses it as always.
            internal void Assign(object target, object value)
            {
                var property = (PropertyInfo)Member;
                if (value != null && TakesAsItIs(TypeOfProperty(property), value.GetType()))
                {
                    CompiledInvokers.Setter setter = Setter;
                    if (setter == null && Interlocked.Increment(ref Assignments) > CompileAfter &&
                        CompiledInvokers.FitsSetter(property))
                        setter = Setter = CompiledInvokers.ForSetter(property);
                    if (setter != null)
                    {
                        CompiledInvokers.Call(setter, target, value);
                        return;
                    }
                }
                property.SetValue(target, value, null);
            }

            // The property's type, read on the first assignment and kept (Mono
            // answers it through a costly internal call; it never changes).
            // A type that fails to load is not kept: it fails again each time.
            Type TypeOfProperty(PropertyInfo property)
            {
                return propertyType ?? (propertyType = property.PropertyType);
            }

            Type propertyType;

            static bool TakesAsItIs(Type propertyType, Type valueType)
            {
                return propertyType == valueType || (!propertyType.IsValueType && propertyType.IsAssignableFrom(valueType));
            }

            internal CompiledInvokers.Setter Setter;
            internal int Assignments;

            CompiledInvokers.Invoker Compile()
            {
                var method = Member as MethodInfo;
                if (method != null)
                {
                    // Published before the compiled invoker it goes with.
                    if (CompiledInvokers.TakesWholeNumbers(method)) Whole = CompiledInvokers.ForWholeNumbers(method);
                    return CompiledInvokers.ForMethod(method);
                }
                var property = Member as PropertyInfo;
                if (property != null) return CompiledInvokers.ForMethod(property.GetGetMethod(true));
                return CompiledInvokers.ForConstructor(Constructor);
            }

            // For a method whose parameters are all int or long, once compiled:
            // the invoker that calls it with whole numbers in native memory.
            internal volatile CompiledInvokers.WholeInvoker Whole;

            // Whether the arguments of count slots, all typed text of the
            // whole-number rows, are this method site's key (the target's
            // type, the name, and exactly these argument types).
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            internal bool IsForWholeNumbers(object owner, char* name, int nameLength, ArgumentSlot* slots, int count)
            {
                if (Arguments == null || Arguments.Length != count || !IsNamed(owner, name, nameLength, null, 0))
                    return false;
                for (int i = 0; i < count; i++)
                    if (!CallArguments.IsWholeNumberOf(slots, i, Arguments[i])) return false;
                return true;
            }

            // For a type to create: the constructor a compiled invoker runs.
            internal ConstructorInfo Constructor;
            // A method found with optional parameters after the arguments: its defaults fill them.
            internal bool DefaultsFilled;
            // A class's site: the creation site (its type, some argument types) it led to last.
            internal volatile Site LastCreation;
            // The names of the run-time type of the last result rendered.
            internal volatile ResultNames LastResult;
        }

        internal sealed class ResultNames
        {
            internal readonly Type Type;
            internal readonly string FullName;
            internal readonly bool IsDate; // the type's Name is "DateTime": rendered in the fixed date layout

            internal ResultNames(Type type, string fullName, string name)
            {
                Type = type;
                FullName = fullName;
                IsDate = name == "DateTime";
            }
        }

        static readonly Site[] Table = new Site[Size];

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        static bool SameText(string s, char* chars, int length)
        {
            if (s == null) return length == 0;
            if (s.Length != length) return false;
            for (int i = 0; i < length; i++)
                if (s[i] != chars[i]) return false;
            return true;
        }

        // The hash of a key (qualifier and args may be absent); the argument types are the decoded arguments'
        // run-time types (CallArguments.TypeOf: args decoded from slots), so a null argument fails here with a
        // null-reference error.
        internal static int HashOf(object owner, char* name, int nameLength, char* qualifier, int qualifierLength,
                                   ArgumentSlot* slots, object[] args)
        {
            var type = owner as Type;
            int h = type != null ? TypeHash(type) : 0;
            for (int i = 0; i < nameLength; i++) h = h * 31 + name[i];
            for (int i = 0; i < qualifierLength; i++) h = h * 37 + qualifier[i];
            if (args != null)
                for (int i = 0; i < args.Length; i++) h = h * 41 + CallArguments.TypeHashOf(slots, args, i);
            return h;
        }

        // A type's runtime handle is a field of it (an identity hash is an internal call on Mono).
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static int TypeHash(Type t) { return t.TypeHandle.Value.GetHashCode(); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static Site Find(int hash, object owner, char* name, int nameLength, char* qualifier, int qualifierLength,
                                  ArgumentSlot* slots, object[] args)
        {
            Site s = Volatile.Read(ref Table[hash & (Size - 1)]);
            return s != null && s.Matches(hash, owner, name, nameLength, qualifier, qualifierLength, slots, args) ? s : null;
        }

        internal static Site Remember(Site s)
        {
            Volatile.Write(ref Table[s.Hash & (Size - 1)], s);
            return s;
        }

        internal static Type[] TypesOf(ArgumentSlot* slots, object[] args)
        {
            var types = new Type[args.Length];
            for (int i = 0; i < args.Length; i++) types[i] = CallArguments.TypeOf(slots, args, i);
            return types;
        }
    }
}
