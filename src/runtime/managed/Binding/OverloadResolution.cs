using System;
using System.Collections.Generic;

namespace Bexil.Runtime.Binding
{
    // What overload resolution made of a set of candidates: the best one; or
    // two that fit equally well; or none that takes the arguments.
    struct Resolution
    {
        internal Form Best;
        internal Form First, Second;    // ambiguous: two of those no other beats

        internal bool IsAmbiguous { get { return First != null; } }
        internal bool FoundNone { get { return Best == null && First == null; } }
    }

    // C#'s overload resolution over candidates of one scope: the applicable
    // ones; for members of a type, only those of the most derived types; the
    // highest OverloadResolutionPriority of each declaring type; then the
    // one better than all others.
    static class OverloadResolution
    {
        // notInferred receives the generic candidates whose type arguments
        // could not be inferred from the arguments (or broke their constraints).
        internal static Resolution Resolve(Candidate[] candidates, Type[] arguments, Type[] typeArguments,
                                           bool mostDerivedOnly, List<Candidate> notInferred)
        {
            var resolution = new Resolution();
            var applicable = new List<Form>();
            foreach (Candidate c in candidates)
            {
                bool failed = false;
                Form f = Applicability.Of(c, arguments, typeArguments, ref failed);
                if (f != null) applicable.Add(f);
                else if (failed) notInferred.Add(c);
            }
            if (applicable.Count == 0) return resolution;
            if (mostDerivedOnly) KeepMostDerived(applicable);
            KeepHighestPriority(applicable);
            Choose(applicable, arguments, ref resolution);
            return resolution;
        }

        // Members declared in a base type of one that applies are dropped
        // (an override counts as declared where its slot first was); so are
        // the interface members an interface call brings in beside object's.
        static void KeepMostDerived(List<Form> applicable)
        {
            var keep = new List<Form>(applicable.Count);
            foreach (Form f in applicable)
            {
                Type d = f.Candidate.Declarer;
                bool hidden = false;
                foreach (Form g in applicable)
                {
                    Type e = g.Candidate.Declarer;
                    if (e == d) continue;
                    if (IsBaseOf(d, e) || (d.IsInterface && !e.IsInterface && e != typeof(object)))
                    {
                        hidden = true;
                        break;
                    }
                }
                if (!hidden) keep.Add(f);
            }
            applicable.Clear();
            applicable.AddRange(keep);
        }

        // Whether b is a base class or base interface of d.
        static bool IsBaseOf(Type b, Type d)
        {
            if (b.IsInterface) return d != b && b.IsAssignableFrom(d);
            return d.IsSubclassOf(b);
        }

        static void KeepHighestPriority(List<Form> applicable)
        {
            bool any = false;
            foreach (Form f in applicable)
                if (f.Candidate.Priority != 0) any = true;
            if (!any) return;
            var highest = new Dictionary<Type, int>();
            foreach (Form f in applicable)
            {
                int p;
                Type d = f.Candidate.Method.DeclaringType;
                if (!highest.TryGetValue(d, out p) || f.Candidate.Priority > p) highest[d] = f.Candidate.Priority;
            }
            applicable.RemoveAll(f => f.Candidate.Priority < highest[f.Candidate.Method.DeclaringType]);
        }

        // The one form better than every other; else two that no other beats.
        static void Choose(List<Form> forms, Type[] arguments, ref Resolution resolution)
        {
            int n = forms.Count;
            if (n == 1)
            {
                resolution.Best = forms[0];
                return;
            }
            var beaten = new bool[n];
            for (int i = 0; i < n; i++)
                for (int j = i + 1; j < n; j++)
                {
                    int b = Better(forms[i], forms[j], arguments);
                    if (b == 1) beaten[j] = true;
                    else if (b == 2) beaten[i] = true;
                }
            int best = -1;
            for (int i = 0; i < n; i++)
            {
                if (beaten[i]) continue;
                if (best < 0)
                {
                    best = i;
                    continue;
                }
                resolution.First = forms[best];
                resolution.Second = forms[i];
                return;
            }
            if (best < 0)
            {
                // Every one beaten by some other: a cycle, no best.
                resolution.First = forms[0];
                resolution.Second = forms[1];
                return;
            }
            // The one unbeaten form must also be better than each of the others.
            for (int j = 0; j < n; j++)
            {
                if (j == best || Better(forms[best], forms[j], arguments) == 1) continue;
                resolution.First = forms[best];
                resolution.Second = forms[j];
                return;
            }
            resolution.Best = forms[best];
        }

        // C#'s better function member: 1 if p is better than q, 2 if q is, 0 if neither.
        internal static int Better(Form p, Form q, Type[] arguments)
        {
            bool pBetter = false, qBetter = false, same = true;
            for (int i = 0; i < arguments.Length; i++)
            {
                Type tp = p.ArgumentTargets[i], tq = q.ArgumentTargets[i];
                if (tp != tq) same = false;
                int b = Conversions.Better(arguments[i], tp, tq);
                if (b == 1) pBetter = true;
                else if (b == 2) qBetter = true;
            }
            if (pBetter != qBetter) return pBetter ? 1 : 2;
            if (pBetter || !same) return 0;
            return TieBreak(p, q, arguments.Length);
        }

        // Between forms whose arguments go to identical parameter types.
        static int TieBreak(Form p, Form q, int argumentCount)
        {
            bool pGeneric = p.Candidate.IsGeneric, qGeneric = q.Candidate.IsGeneric;
            if (pGeneric != qGeneric) return pGeneric ? 2 : 1;
            if (p.Expanded != q.Expanded) return p.Expanded ? 2 : 1;
            if (p.Expanded && p.Candidate.Count != q.Candidate.Count) return p.Candidate.Count > q.Candidate.Count ? 1 : 2;
            bool pAll = p.DefaultsUsed == 0, qAll = q.DefaultsUsed == 0;
            if (pAll != qAll) return pAll ? 1 : 2;
            return MoreSpecific(p, q, argumentCount);
        }

        // Whether p's declared parameter types are more specific than q's:
        // none less specific and at least one more.
        static int MoreSpecific(Form p, Form q, int argumentCount)
        {
            bool pMore = false, qMore = false;
            for (int i = 0; i < argumentCount; i++)
            {
                int s = MoreSpecific(p.DeclaredTarget(i), q.DeclaredTarget(i));
                if (s == 1) pMore = true;
                else if (s == 2) qMore = true;
            }
            if (pMore == qMore) return 0;
            return pMore ? 1 : 2;
        }

        // A type parameter is less specific than any other type; constructed
        // types and arrays compare by their type arguments and elements.
        static int MoreSpecific(Type a, Type b)
        {
            bool aOpen = a.IsGenericParameter, bOpen = b.IsGenericParameter;
            if (aOpen != bOpen) return aOpen ? 2 : 1;
            if (aOpen) return 0;
            if (a.IsArray && b.IsArray && a.GetArrayRank() == b.GetArrayRank())
                return MoreSpecific(a.GetElementType(), b.GetElementType());
            if (!a.IsGenericType || !b.IsGenericType) return 0;
            Type[] aa = a.GetGenericArguments(), ba = b.GetGenericArguments();
            if (aa.Length != ba.Length) return 0;
            bool aMore = false, bMore = false;
            for (int i = 0; i < aa.Length; i++)
            {
                int s = MoreSpecific(aa[i], ba[i]);
                if (s == 1) aMore = true;
                else if (s == 2) bMore = true;
            }
            if (aMore == bMore) return 0;
            return aMore ? 1 : 2;
        }
    }
}
