using System;
using System.Collections.Generic;

namespace Bexil.Runtime.Binding
{
    // C#'s type inference for a generic method from its arguments' types,
    // for arguments that are values (no lambdas, no method groups): exact,
    // lower-bound and upper-bound inferences from each argument to its
    // parameter's declared type, then each type parameter fixed to the one
    // candidate type that all its bounds allow and the others convert to.
    sealed class TypeInference
    {
        readonly List<Type>[] exact, lower, upper;

        TypeInference(int count)
        {
            exact = new List<Type>[count];
            lower = new List<Type>[count];
            upper = new List<Type>[count];
        }

        // The type arguments of method (a generic method definition) for the
        // arguments' types (null: the null literal, which infers nothing)
        // against the declared parameter types each argument goes to; null
        // when some type parameter gets no single type.
        internal static Type[] Infer(int arity, Type[] arguments, Type[] declared, PassingMode[] modes)
        {
            var inference = new TypeInference(arity);
            for (int i = 0; i < arguments.Length; i++)
            {
                Type a = arguments[i];
                if (a == null || ReferenceEquals(a, CallBinder.OutHolder) || ArgumentKinds.IsMarker(a)) continue;
                if (!declared[i].ContainsGenericParameters) continue;
                if (a.IsByRef) inference.Exact(a.GetElementType(), declared[i]);
                else if (modes[i] != PassingMode.Reference) inference.Lower(a, declared[i]);
            }
            var result = new Type[arity];
            for (int i = 0; i < arity; i++)
            {
                result[i] = inference.Fix(i);
                if (result[i] == null) return null;
            }
            return result;
        }

        static bool IsMethodParameter(Type t) { return t.IsGenericParameter && t.DeclaringMethod != null; }

        static void Add(ref List<Type> bounds, Type t)
        {
            if (bounds == null) bounds = new List<Type>();
            if (!bounds.Contains(t)) bounds.Add(t);
        }

        void Exact(Type u, Type v)
        {
            if (IsMethodParameter(v))
            {
                Add(ref exact[v.GenericParameterPosition], u);
                return;
            }
            if (v.IsArray)
            {
                if (u.IsArray && u.GetArrayRank() == v.GetArrayRank()) Exact(u.GetElementType(), v.GetElementType());
                return;
            }
            if (v.IsGenericType && u.IsGenericType && u.GetGenericTypeDefinition() == v.GetGenericTypeDefinition())
            {
                Type[] us = u.GetGenericArguments(), vs = v.GetGenericArguments();
                for (int i = 0; i < vs.Length; i++) Exact(us[i], vs[i]);
            }
        }

        void Lower(Type u, Type v)
        {
            if (IsMethodParameter(v))
            {
                Add(ref lower[v.GenericParameterPosition], u);
                return;
            }
            if (!v.ContainsGenericParameters) return;
            if (v.IsArray)
            {
                if (u.IsArray && u.GetArrayRank() == v.GetArrayRank()) ByElement(u.GetElementType(), v.GetElementType(), true);
                return;
            }
            if (!v.IsGenericType) return;
            Type definition = v.GetGenericTypeDefinition();
            if (u.IsArray && Conversions.IsVector(u) && Conversions.IsArrayInterface(definition))
            {
                ByElement(u.GetElementType(), v.GetGenericArguments()[0], true);
                return;
            }
            Type match = UniqueConstruction(u, definition);
            if (match != null) ByVariance(match.GetGenericArguments(), v.GetGenericArguments(), definition, true);
        }

        void Upper(Type u, Type v)
        {
            if (IsMethodParameter(v))
            {
                Add(ref upper[v.GenericParameterPosition], u);
                return;
            }
            if (!v.ContainsGenericParameters) return;
            if (v.IsArray)
            {
                if (u.IsArray && u.GetArrayRank() == v.GetArrayRank())
                    ByElement(u.GetElementType(), v.GetElementType(), false);
                else if (u.IsGenericType && Conversions.IsVector(v) && Conversions.IsArrayInterface(u.GetGenericTypeDefinition()))
                    ByElement(u.GetGenericArguments()[0], v.GetElementType(), false);
                return;
            }
            if (!u.IsGenericType || !v.IsGenericType) return;
            Type definition = u.GetGenericTypeDefinition();
            Type match = UniqueConstruction(v, definition);
            if (match != null) ByVariance(u.GetGenericArguments(), match.GetGenericArguments(), definition, false);
        }

        // Element types of arrays: a reference type's by the same bound, a value type's exactly.
        void ByElement(Type u, Type v, bool isLower)
        {
            if (u.IsValueType || u.IsPointer) Exact(u, v);
            else if (isLower) Lower(u, v);
            else Upper(u, v);
        }

        // Type arguments of one generic type: by the variance of each type
        // parameter where the argument is a reference type, else exactly.
        void ByVariance(Type[] us, Type[] vs, Type definition, bool isLower)
        {
            Type[] parameters = definition.GetGenericArguments();
            for (int i = 0; i < vs.Length; i++)
            {
                var variance = parameters[i].GenericParameterAttributes & System.Reflection.GenericParameterAttributes.VarianceMask;
                if (us[i].IsValueType || us[i].IsPointer || variance == 0) Exact(us[i], vs[i]);
                else if ((variance == System.Reflection.GenericParameterAttributes.Covariant) == isLower) Lower(us[i], vs[i]);
                else Upper(us[i], vs[i]);
            }
        }

        // The one construction of definition that t is, derives from or
        // implements; null when there is none or more than one.
        static Type UniqueConstruction(Type t, Type definition)
        {
            if (t.IsGenericType && t.GetGenericTypeDefinition() == definition) return t;
            if (!definition.IsInterface)
            {
                for (Type b = t.BaseType; b != null; b = b.BaseType)
                    if (b.IsGenericType && b.GetGenericTypeDefinition() == definition) return b;
                return null;
            }
            Type found = null;
            foreach (Type i in t.GetInterfaces())
            {
                if (!i.IsGenericType || i.GetGenericTypeDefinition() != definition) continue;
                if (found != null && found != i) return null;
                found = i;
            }
            return found;
        }

        // The type parameter's type: among its bounds, those each exact bound
        // is, each lower bound converts to and that convert to each upper
        // bound; of those, the one all the others convert to.
        Type Fix(int i)
        {
            var candidates = new List<Type>();
            AddAll(candidates, exact[i]);
            AddAll(candidates, lower[i]);
            AddAll(candidates, upper[i]);
            if (exact[i] != null)
                foreach (Type u in exact[i]) candidates.RemoveAll(x => x != u);
            if (lower[i] != null)
                foreach (Type u in lower[i]) candidates.RemoveAll(x => !Conversions.Exists(u, x));
            if (upper[i] != null)
                foreach (Type u in upper[i]) candidates.RemoveAll(x => !Conversions.Exists(x, u));
            Type fixedType = null;
            foreach (Type v in candidates)
            {
                bool all = true;
                foreach (Type other in candidates)
                    if (other != v && !Conversions.Exists(other, v)) all = false;
                if (!all) continue;
                if (fixedType != null) return null;
                fixedType = v;
            }
            return fixedType;
        }

        static void AddAll(List<Type> to, List<Type> from)
        {
            if (from == null) return;
            foreach (Type t in from)
                if (!to.Contains(t)) to.Add(t);
        }
    }
}
