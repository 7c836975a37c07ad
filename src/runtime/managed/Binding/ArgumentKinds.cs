using System;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // Arguments that are no .NET value of a type of their own yet, and
    // become one for the parameter they go to. A call site names them by a
    // marker type in place of an argument type:
    // - EnumName: a constant of a caller's enum (a Java enum), by its name;
    //   it converts to every enum type (and nullable enum) and becomes that
    //   type's member of the same name (CallBinder refuses it nowhere else).
    // - Callable(n): a caller's function of n parameters (a Java lambda); it
    //   converts to every delegate type whose Invoke takes n parameters, as a
    //   C# lambda of n parameters does, and becomes a delegate through
    //   MakeDelegate, which the channel that has such callables sets.
    // Markers infer no type arguments; of two targets, the better is C#'s
    // better conversion target between the parameter types (an enum before
    // its nullable).
    static class ArgumentKinds
    {
        sealed class EnumNameKind
        {
        }

        sealed class CallableKind<TArity>
        {
        }

        internal static readonly Type EnumName = typeof(EnumNameKind);

        const int MaxArity = 16;
        static readonly Type[] Callables = MakeCallables();

        // Callable<object>, Callable<object[]>, Callable<object[][]>, ...: one type per arity.
        static Type[] MakeCallables()
        {
            var types = new Type[MaxArity + 1];
            Type depth = typeof(object);
            for (int n = 0; n <= MaxArity; n++)
            {
                types[n] = typeof(CallableKind<>).MakeGenericType(depth);
                depth = depth.MakeArrayType();
            }
            return types;
        }

        // The marker of a callable of arity parameters.
        internal static Type Callable(int arity)
        {
            if (arity < 0 || arity > MaxArity)
                throw new ArgumentOutOfRangeException("arity", "a callable takes 0 to " + MaxArity + " parameters");
            return Callables[arity];
        }

        // The hook that turns a callable argument into a delegate of the
        // parameter's type: (the caller's callable, the delegate type) to the
        // delegate. Until a channel sets it, a callable argument binds but
        // its call fails saying so.
        internal static Func<object, Type, Delegate> MakeDelegate = null;

        internal static bool IsMarker(Type t)
        {
            return t != null && (ReferenceEquals(t, EnumName) || CallableArity(t) >= 0);
        }

        // The arity of a callable marker, else -1.
        internal static int CallableArity(Type t)
        {
            if (t == null || !t.IsGenericType || t.GetGenericTypeDefinition() != typeof(CallableKind<>)) return -1;
            int n = 0;
            for (Type d = t.GetGenericArguments()[0]; d.IsArray; d = d.GetElementType()) n++;
            return n;
        }

        // The conversion of a marker to a parameter type.
        internal static ConversionKind Classify(Type marker, Type t)
        {
            if (ReferenceEquals(marker, EnumName))
            {
                Type e = Nullable.GetUnderlyingType(t) ?? t;
                return e.IsEnum ? ConversionKind.EnumName : ConversionKind.None;
            }
            MethodInfo invoke = DelegateInvoke(t);
            return invoke != null && invoke.GetParameters().Length == CallableArity(marker)
                       ? ConversionKind.Callable : ConversionKind.None;
        }

        // A delegate type's Invoke; null for other types (and Delegate itself).
        static MethodInfo DelegateInvoke(Type t)
        {
            if (!typeof(Delegate).IsAssignableFrom(t) || t == typeof(Delegate) || t == typeof(MulticastDelegate) ||
                t.ContainsGenericParameters)
                return null;
            return t.GetMethod("Invoke");
        }

        // How error texts name a marker.
        internal static string Describe(Type marker)
        {
            if (ReferenceEquals(marker, EnumName)) return "enum name";
            return "callable of " + CallableArity(marker) + " parameters";
        }

        // The member of an enum type named name: exactly, else ignoring case
        // and underscores (a Java enum's DAY_OF_WEEK is .NET's DayOfWeek).
        internal static object EnumMember(Type enumType, string name)
        {
            if (name == null) throw new ArgumentNullException("name");
            foreach (string n in Enum.GetNames(enumType))
                if (n == name) return Enum.Parse(enumType, n);
            string plain = Plain(name);
            string found = null;
            foreach (string n in Enum.GetNames(enumType))
            {
                if (Plain(n) != plain) continue;
                if (found != null)
                    throw new ArgumentException(TypeNames.Full(enumType) + " has both " + found + " and " + n +
                                                " for the name " + name);
                found = n;
            }
            if (found == null)
                throw new ArgumentException(TypeNames.Full(enumType) + " has no member " + name + "; its members: " +
                                            string.Join(", ", Enum.GetNames(enumType)));
            return Enum.Parse(enumType, found);
        }

        static string Plain(string name) { return name.Replace("_", "").ToUpperInvariant(); }
    }
}
