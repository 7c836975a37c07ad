using System;
using System.Collections.Concurrent;
using System.Collections.Generic;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // The implicit conversions of C# between types, for an argument whose
    // type is its run-time type (or no type at all: the null literal).
    enum ConversionKind : byte
    {
        None,
        Identity,
        NullLiteral,  // null to a reference or nullable type
        Numeric,      // implicit numeric widening
        Nullable,     // S or S? to T? where S to T is identity or numeric
        Reference,    // to a base class, an implemented interface (variance too), array covariance
        Boxing,       // a value type to object, ValueType, Enum or an interface it implements
        UserDefined,  // an op_Implicit, with standard conversions before and after
        ByRef,        // a holder passed to a ref or out parameter of exactly its type
        EnumName,     // a caller's enum constant to an enum type (ArgumentKinds)
        Callable,     // a caller's function to a delegate type of its arity (ArgumentKinds)
    }

    static class Conversions
    {
        // The implicit conversion from an argument of type s (null: the null literal) to t.
        internal static ConversionKind Classify(Type s, Type t)
        {
            if (s == null) return AcceptsNull(t) ? ConversionKind.NullLiteral : ConversionKind.None;
            if (ReferenceEquals(s, t)) return ConversionKind.Identity;
            if (ArgumentKinds.IsMarker(s)) return ArgumentKinds.Classify(s, t);
            ConversionKind k = Standard(s, t);
            if (k != ConversionKind.None) return k;
            return UserDefined(s, t) != null ? ConversionKind.UserDefined : ConversionKind.None;
        }

        internal static bool Exists(Type s, Type t) { return Classify(s, t) != ConversionKind.None; }

        internal static bool AcceptsNull(Type t)
        {
            if (t.IsByRef || t.IsPointer) return false;
            return !t.IsValueType || System.Nullable.GetUnderlyingType(t) != null;
        }

        // The standard implicit conversions: all of the above but user-defined ones.
        internal static ConversionKind Standard(Type s, Type t)
        {
            if (ReferenceEquals(s, t) || s == t) return ConversionKind.Identity;
            if (s.IsByRef || t.IsByRef || s.IsPointer || t.IsPointer) return ConversionKind.None;
            if (t.IsValueType)
            {
                if (IsNumericWidening(s, t)) return ConversionKind.Numeric;
                Type target = System.Nullable.GetUnderlyingType(t);
                if (target == null) return ConversionKind.None;
                Type source = System.Nullable.GetUnderlyingType(s) ?? s;
                if (source.IsValueType && (source == target || IsNumericWidening(source, target)))
                    return ConversionKind.Nullable;
                return ConversionKind.None;
            }
            if (s.IsValueType)
            {
                Type boxed = System.Nullable.GetUnderlyingType(s) ?? s;
                return t.IsAssignableFrom(boxed) ? ConversionKind.Boxing : ConversionKind.None;
            }
            return IsImplicitReference(s, t) ? ConversionKind.Reference : ConversionKind.None;
        }

        // s and t both reference types. The runtime's assignability, except
        // for arrays, where it also lets int[] pass as uint[] and the like,
        // which C# does not: elements convert by identity or by reference.
        static bool IsImplicitReference(Type s, Type t)
        {
            if (t == typeof(object)) return true;
            if (!s.IsArray) return t.IsAssignableFrom(s);
            if (t.IsArray)
            {
                if (s.GetArrayRank() != t.GetArrayRank() || IsVector(s) != IsVector(t)) return false;
                return ElementsConvert(s.GetElementType(), t.GetElementType());
            }
            if (t.IsGenericType && IsVector(s) && IsArrayInterface(t.GetGenericTypeDefinition()))
                return ElementsConvert(s.GetElementType(), t.GetGenericArguments()[0]);
            return t.IsAssignableFrom(s);
        }

        static bool ElementsConvert(Type s, Type t)
        {
            if (s == t) return true;
            if (s.IsValueType || t.IsValueType || s.IsPointer || t.IsPointer) return false;
            return IsImplicitReference(s, t);
        }

        // A one-dimensional array with a zero lower bound (T[], not T[*]).
        internal static bool IsVector(Type array)
        {
            return array.IsArray && array.GetArrayRank() == 1 && array == array.GetElementType().MakeArrayType();
        }

        // The generic interfaces a T[] implements for its element type.
        internal static bool IsArrayInterface(Type definition)
        {
            return definition == typeof(IEnumerable<>) || definition == typeof(ICollection<>) ||
                   definition == typeof(IList<>) || definition == typeof(IReadOnlyCollection<>) ||
                   definition == typeof(IReadOnlyList<>);
        }

        // C#'s implicit numeric conversions (nint and nuint as IntPtr and UIntPtr).
        internal static bool IsNumericWidening(Type s, Type t)
        {
            if (s.IsEnum || t.IsEnum) return false;
            if (t == typeof(IntPtr))
                return IsOneOf(Type.GetTypeCode(s), s, TypeCode.SByte, TypeCode.Byte, TypeCode.Int16, TypeCode.UInt16,
                               TypeCode.Int32, TypeCode.Char);
            if (t == typeof(UIntPtr))
                return IsOneOf(Type.GetTypeCode(s), s, TypeCode.Byte, TypeCode.UInt16, TypeCode.UInt32, TypeCode.Char);
            TypeCode to = Type.GetTypeCode(t);
            if (s == typeof(IntPtr))
                return to == TypeCode.Int64 || to == TypeCode.Single || to == TypeCode.Double || to == TypeCode.Decimal;
            if (s == typeof(UIntPtr))
                return to == TypeCode.UInt64 || to == TypeCode.Single || to == TypeCode.Double || to == TypeCode.Decimal;
            if (!t.IsPrimitive && t != typeof(decimal)) return false;
            switch (Type.GetTypeCode(s))
            {
                case TypeCode.SByte:
                    return to == TypeCode.Int16 || to == TypeCode.Int32 || to == TypeCode.Int64 || Real(to);
                case TypeCode.Byte:
                    return to == TypeCode.Int16 || to == TypeCode.UInt16 || to == TypeCode.Int32 ||
                           to == TypeCode.UInt32 || to == TypeCode.Int64 || to == TypeCode.UInt64 || Real(to);
                case TypeCode.Int16:
                    return to == TypeCode.Int32 || to == TypeCode.Int64 || Real(to);
                case TypeCode.UInt16:
                    return to == TypeCode.Int32 || to == TypeCode.UInt32 || to == TypeCode.Int64 ||
                           to == TypeCode.UInt64 || Real(to);
                case TypeCode.Int32:
                    return to == TypeCode.Int64 || Real(to);
                case TypeCode.UInt32:
                    return to == TypeCode.Int64 || to == TypeCode.UInt64 || Real(to);
                case TypeCode.Int64:
                case TypeCode.UInt64:
                    return Real(to);
                case TypeCode.Char:
                    return to == TypeCode.UInt16 || to == TypeCode.Int32 || to == TypeCode.UInt32 ||
                           to == TypeCode.Int64 || to == TypeCode.UInt64 || Real(to);
                case TypeCode.Single:
                    return to == TypeCode.Double;
                default:
                    return false;
            }
        }

        static bool Real(TypeCode c) { return c == TypeCode.Single || c == TypeCode.Double || c == TypeCode.Decimal; }

        static bool IsOneOf(TypeCode code, Type s, params TypeCode[] codes)
        {
            if (!s.IsPrimitive || s.IsEnum) return false;
            return Array.IndexOf(codes, code) >= 0;
        }

        // Whether t1 is the better target of the two (C#'s better conversion
        // target): 1 if t1, 2 if t2, 0 if neither.
        internal static int BetterTarget(Type t1, Type t2)
        {
            if (t1 == t2) return 0;
            bool to2 = Exists(t1, t2), to1 = Exists(t2, t1);
            if (to2 && !to1) return 1;
            if (to1 && !to2) return 2;
            if (SignedBeatsUnsigned(t1, t2)) return 1;
            if (SignedBeatsUnsigned(t2, t1)) return 2;
            return 0;
        }

        // sbyte over byte, ushort, uint, ulong; short over ushort, uint, ulong;
        // int over uint, ulong; long over ulong (nint and nuint alike).
        static bool SignedBeatsUnsigned(Type signed, Type unsigned)
        {
            int s = SignedRank(signed), u = UnsignedRank(unsigned);
            return s > 0 && u > 0 && u >= s;
        }

        static readonly Type[] Signed = { typeof(sbyte), typeof(short), typeof(int), typeof(long), typeof(IntPtr) };
        static readonly Type[] Unsigned = { typeof(byte), typeof(ushort), typeof(uint), typeof(ulong), typeof(UIntPtr) };

        // 1 to 4 by size (the native integers as the widest), 0 for other types.
        static int SignedRank(Type t) { return Rank(Signed, t); }
        static int UnsignedRank(Type t) { return Rank(Unsigned, t); }

        static int Rank(Type[] types, Type t)
        {
            int i = Array.IndexOf(types, t);
            return i < 0 ? 0 : Math.Min(i + 1, 4);
        }

        // C#'s better conversion from an argument of type s to t1 or t2: the
        // one whose type it is exactly, else the better target. An untyped
        // holder matches no type exactly and prefers neither.
        internal static int Better(Type s, Type t1, Type t2)
        {
            if (t1 == t2 || ReferenceEquals(s, CallBinder.OutHolder)) return 0;
            if (s != null && s.IsByRef) s = s.GetElementType();
            bool exact1 = s != null && s == t1, exact2 = s != null && s == t2;
            if (exact1 && !exact2) return 1;
            if (exact2 && !exact1) return 2;
            return BetterTarget(t1, t2);
        }

        // The one user-defined implicit conversion operator from s to t
        // (declared on s, t or their base classes, taking something s
        // converts to and giving something that converts to t); null when
        // there is none or no single most specific one.
        internal static MethodInfo UserDefined(Type s, Type t)
        {
            if (s.IsInterface || t.IsInterface || s.IsByRef || t.IsByRef || s.IsPointer || t.IsPointer) return null;
            if (!HasOperators(s) && !HasOperators(t)) return null;
            var applicable = new List<MethodInfo>();
            Collect(s, s, t, applicable);
            Collect(t, s, t, applicable);
            if (applicable.Count == 0) return null;
            Type from = MostSpecific(applicable, s, true);
            Type to = from == null ? null : MostSpecific(applicable, t, false);
            if (to == null) return null;
            MethodInfo found = null;
            foreach (MethodInfo op in applicable)
            {
                if (op.GetParameters()[0].ParameterType != from || op.ReturnType != to) continue;
                if (found != null && found != op) return null;
                found = op;
            }
            return found;
        }

        static void Collect(Type declarer, Type s, Type t, List<MethodInfo> applicable)
        {
            for (Type d = declarer; d != null && d != typeof(object); d = d.BaseType)
            {
                foreach (MethodInfo op in OperatorsOf(d))
                {
                    if (applicable.Contains(op)) continue;
                    Type parameter = op.GetParameters()[0].ParameterType;
                    if (Standard(s, parameter) != ConversionKind.None && Standard(op.ReturnType, t) != ConversionKind.None)
                        applicable.Add(op);
                }
                if (d.IsValueType) break;
            }
        }

        // The operators' source (from) or target type that is exactly the
        // argument's, else the most encompassed source or the most
        // encompassing target; null when there is no single one.
        static Type MostSpecific(List<MethodInfo> operators, Type exact, bool from)
        {
            var types = new List<Type>();
            foreach (MethodInfo op in operators)
            {
                Type x = from ? op.GetParameters()[0].ParameterType : op.ReturnType;
                if (x == exact) return exact;
                if (!types.Contains(x)) types.Add(x);
            }
            Type best = null;
            foreach (Type x in types)
            {
                bool all = true;
                foreach (Type y in types)
                    if (x != y && (from ? Standard(x, y) : Standard(y, x)) == ConversionKind.None) all = false;
                if (!all) continue;
                if (best != null) return null;
                best = x;
            }
            return best;
        }

        static bool HasOperators(Type t)
        {
            for (Type d = t; d != null && d != typeof(object); d = d.BaseType)
            {
                if (OperatorsOf(d).Length > 0) return true;
                if (d.IsValueType) break;
            }
            return false;
        }

        static readonly ConcurrentDictionary<Type, MethodInfo[]> Operators = new ConcurrentDictionary<Type, MethodInfo[]>();

        // The public op_Implicit operators a type declares itself.
        static MethodInfo[] OperatorsOf(Type t)
        {
            return LookupCache.Find(Operators, t, k => Array.FindAll(
                k.GetMethods(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly),
                m => m.Name == "op_Implicit" && m.IsSpecialName && m.GetParameters().Length == 1 && !m.ContainsGenericParameters));
        }
    }
}
