using System;
using System.Reflection;

namespace Bexil.Runtime.Binding
{
    // How a parameter takes its argument.
    enum PassingMode : byte
    {
        Value,
        Reference, // ref or out: a holder of exactly the parameter's type
        In,        // in: by value as far as the caller goes
    }

    // One member an overload set holds, with what resolution asks of it
    // read once: its parameters (an indexer's index parameters), their
    // types and passing modes, the params array, and where it is declared.
    sealed class Candidate
    {
        internal readonly MethodBase Method;      // as declared: a generic method definition stays open
        internal readonly PropertyInfo Indexer;   // the indexer Method is an accessor of, else null
        internal readonly ParameterInfo[] Parameters;
        internal readonly Type[] Types;           // parameter types, by-ref ones as their element types
        internal readonly PassingMode[] Modes;
        internal readonly bool HasParamArray;
        internal readonly Type ElementType;       // of the params array
        internal readonly Type Declarer;          // where the member was first declared (an override: its base's)
        internal readonly bool IsGeneric;         // a generic method definition: type arguments needed
        internal readonly bool IsExtension;       // static, called with the receiver as its first argument
        internal readonly int Priority;           // OverloadResolutionPriorityAttribute, 0 without
        Type[] declaredTypes;

        internal Candidate(MethodBase method, PropertyInfo indexer, bool isExtension)
        {
            Method = method;
            Indexer = indexer;
            IsExtension = isExtension;
            Parameters = indexer != null ? indexer.GetIndexParameters() : method.GetParameters();
            int n = Parameters.Length;
            Types = new Type[n];
            Modes = new PassingMode[n];
            for (int i = 0; i < n; i++)
            {
                Type t = Parameters[i].ParameterType;
                if (t.IsByRef)
                {
                    Modes[i] = IsInParameter(Parameters[i]) ? PassingMode.In : PassingMode.Reference;
                    t = t.GetElementType();
                }
                Types[i] = t;
            }
            HasParamArray = n > 0 && Types[n - 1].IsArray && Modes[n - 1] == PassingMode.Value &&
                            IsParamArray(Parameters[n - 1]) && Conversions.IsVector(Types[n - 1]);
            if (HasParamArray) ElementType = Types[n - 1].GetElementType();
            var info = method as MethodInfo;
            Declarer = info != null ? info.GetBaseDefinition().DeclaringType : method.DeclaringType;
            IsGeneric = method.IsGenericMethodDefinition;
            Priority = PriorityOf(info != null ? info.GetBaseDefinition() : method, indexer);
        }

        internal int Count { get { return Types.Length; } }

        internal bool IsOptional(int i) { return Parameters[i].IsOptional; }

        internal static bool IsParamArray(ParameterInfo p) { return p.IsDefined(typeof(ParamArrayAttribute), false); }

        // `in` (and `ref readonly`) parameters carry IsReadOnlyAttribute or the in flag.
        static bool IsInParameter(ParameterInfo p)
        {
            if (p.IsOut) return false;
            if (p.IsIn) return true;
            foreach (CustomAttributeData a in p.GetCustomAttributesData())
                if (a.AttributeType.FullName == "System.Runtime.CompilerServices.IsReadOnlyAttribute") return true;
            return false;
        }

        // The parameter types as the member's own definition declares them,
        // type parameters of its generic type included (for a method of
        // List<int>: T, not Int32); what "more specific" compares.
        internal Type[] DeclaredTypes
        {
            get
            {
                if (declaredTypes == null) declaredTypes = FindDeclaredTypes();
                return declaredTypes;
            }
        }

        Type[] FindDeclaredTypes()
        {
            Type owner = Method.DeclaringType;
            if (owner == null || !owner.IsGenericType || owner.IsGenericTypeDefinition) return Types;
            const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance |
                                     BindingFlags.Static | BindingFlags.DeclaredOnly;
            Type definition = owner.GetGenericTypeDefinition();
            MemberInfo[] members = Indexer != null ? (MemberInfo[])definition.GetProperties(all)
                                 : Method is ConstructorInfo ? (MemberInfo[])definition.GetConstructors(all)
                                 : definition.GetMethods(all);
            int token = Indexer != null ? Indexer.MetadataToken : Method.MetadataToken;
            foreach (MemberInfo m in members)
            {
                if (m.MetadataToken != token) continue;
                var p = m as PropertyInfo;
                ParameterInfo[] parameters = p != null ? p.GetIndexParameters() : ((MethodBase)m).GetParameters();
                var types = new Type[parameters.Length];
                for (int i = 0; i < types.Length; i++)
                {
                    Type t = parameters[i].ParameterType;
                    types[i] = t.IsByRef ? t.GetElementType() : t;
                }
                return types;
            }
            return Types;
        }

        // Whether reflection can call the member at all: not with ref struct
        // (Span<T>) or pointer parameters or results, nor a varargs method.
        internal static bool IsCallable(MethodBase m)
        {
            if ((m.CallingConvention & CallingConventions.VarArgs) != 0) return false;
            var info = m as MethodInfo;
            if (info != null && !IsPassable(info.ReturnType)) return false;
            foreach (ParameterInfo p in m.GetParameters())
                if (!IsPassable(p.ParameterType)) return false;
            return true;
        }

        internal static bool IsPassable(Type t)
        {
            if (t.IsByRef) t = t.GetElementType();
            if (t.IsPointer) return false;
            if (!t.IsValueType || t.IsPrimitive || t.IsEnum || t.IsGenericParameter) return true;
            return !ByRefLike.IsByRefLike(t);
        }

        // C# 13's OverloadResolutionPriorityAttribute, read by name (the runtimes' libraries may lack the type).
        static int PriorityOf(MethodBase declaration, PropertyInfo indexer)
        {
            MemberInfo m = indexer ?? (MemberInfo)declaration;
            foreach (CustomAttributeData a in m.GetCustomAttributesData())
            {
                if (a.AttributeType.FullName != "System.Runtime.CompilerServices.OverloadResolutionPriorityAttribute")
                    continue;
                if (a.ConstructorArguments.Count == 1 && a.ConstructorArguments[0].Value is int)
                    return (int)a.ConstructorArguments[0].Value;
            }
            return 0;
        }
    }

    // Whether a value type is a ref struct (Span<T> and the like), which
    // reflection can neither box nor pass; read once a type.
    static class ByRefLike
    {
        static readonly System.Collections.Concurrent.ConcurrentDictionary<Type, bool> Known =
            new System.Collections.Concurrent.ConcurrentDictionary<Type, bool>();

        internal static bool IsByRefLike(Type t) { return LookupCache.Find(Known, t, Read); }

        static bool Read(Type t)
        {
            foreach (CustomAttributeData a in t.GetCustomAttributesData())
                if (a.AttributeType.FullName == "System.Runtime.CompilerServices.IsByRefLikeAttribute") return true;
            return false;
        }
    }
}
