using System;
using System.Collections.Generic;
using System.Reflection;
using BinderCases.Table;
using Bexil.Runtime.Binding;

// Runs the case table through the binder of the runtime assembly it is
// compiled against (the call-site cache, then the plan's call) and exits
// non-zero on any case whose answer, error or by-reference values differ.
//   bexil-binder-cases                    every case
//   bexil-binder-cases --emit-csharp DIR  writes the cases as C# calls (CSharpCalls)
//   bexil-binder-cases --check-errors F   checks the C# compiler's output F for the refused cases
static class BinderRunner
{
    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "--emit-csharp") return CSharpCalls.Emit(args[1]);
        if (args.Length == 2 && args[0] == "--check-errors") return CSharpCalls.CheckErrors(args[1]);
        int failed = 0;
        foreach (Case c in CaseTable.All)
        {
            string problem = Run(c);
            Console.WriteLine((problem == null ? "ok    " : "FAIL  ") + c.Title + (problem == null ? "" : ": " + problem));
            if (problem != null) failed++;
        }
        Console.WriteLine(CaseTable.All.Length + " cases, " + failed + " failed on " + RuntimeName());
        string shared = FromThreads();
        Console.WriteLine(shared == null ? "ok    the cache from 8 threads at once" : "FAIL  the cache from 8 threads at once: " + shared);
        return failed == 0 && shared == null ? 0 : 1;
    }

    // Every case's site looked up from 8 threads at once, each in its own
    // order, so entries are replaced under the readers: each lookup must
    // give the member the table's run chose.
    static string FromThreads()
    {
        var chosen = new Dictionary<Case, MemberInfo>();
        foreach (Case c in CaseTable.All)
        {
            if (c.Error != null) continue;
            CallPlan p = PlanCache.Find(KindOf(c.Kind), c.Type, c.Name, TypesOf(c.Args), c.TypeArguments, ScopeOf(c));
            chosen[c] = (MemberInfo)p.Method ?? p.Member;
        }
        var cases = new List<Case>(chosen.Keys);
        string problem = null;
        var threads = new System.Threading.Thread[8];
        for (int t = 0; t < threads.Length; t++)
        {
            int seed = t;
            threads[t] = new System.Threading.Thread(() =>
            {
                var random = new Random(seed);
                for (int i = 0; i < 20000 && problem == null; i++)
                {
                    Case c = cases[random.Next(cases.Count)];
                    CallPlan p = PlanCache.Find(KindOf(c.Kind), c.Type, c.Name, TypesOf(c.Args), c.TypeArguments, ScopeOf(c));
                    if (((MemberInfo)p.Method ?? p.Member) != chosen[c]) problem = c.Title + " bound to " + Describe(p);
                }
            });
        }
        foreach (var t in threads) t.Start();
        foreach (var t in threads) t.Join();
        return problem;
    }

    static string RuntimeName()
    {
        return Type.GetType("Mono.Runtime") != null ? "Mono" : ".NET " + Environment.Version;
    }

    internal static BindKind KindOf(CallKind k)
    {
        switch (k)
        {
            case CallKind.Static: return BindKind.StaticMethod;
            case CallKind.New: return BindKind.Constructor;
            case CallKind.IndexGet: return BindKind.IndexerGet;
            case CallKind.IndexSet: return BindKind.IndexerSet;
            case CallKind.Get: return BindKind.Get;
            case CallKind.StaticGet: return BindKind.StaticGet;
            case CallKind.Set: return BindKind.Set;
            case CallKind.StaticSet: return BindKind.StaticSet;
            default: return BindKind.Method;
        }
    }

    // The binder's argument type for a table argument: its run-time type,
    // null for null, a by-ref type for a typed holder, OutHolder for an untyped one.
    internal static Type[] TypesOf(object[] args)
    {
        var types = new Type[args.Length];
        for (int i = 0; i < args.Length; i++)
        {
            var h = args[i] as Holder;
            if (h != null) types[i] = h.Type == null ? CallBinder.OutHolder : h.Type.MakeByRefType();
            else types[i] = args[i] == null ? null : args[i].GetType();
        }
        return types;
    }

    static readonly Dictionary<Case, ExtensionScope> Scopes = new Dictionary<Case, ExtensionScope>();

    internal static ExtensionScope ScopeOf(Case c)
    {
        if (c.Using == null && !c.ReceiverAssembly) return null;
        lock (Scopes)
        {
            ExtensionScope scope;
            if (!Scopes.TryGetValue(c, out scope))
                Scopes[c] = scope = new ExtensionScope(c.Using ?? Type.EmptyTypes, c.ReceiverAssembly);
            return scope;
        }
    }

    // What went wrong with the case, or null.
    static string Run(Case c)
    {
        object[] table = c.FreshArgs();
        Type[] types = TypesOf(table);
        var values = new object[table.Length];
        for (int i = 0; i < table.Length; i++)
        {
            var h = table[i] as Holder;
            values[i] = h != null ? h.Value : table[i];
        }
        BindKind kind = KindOf(c.Kind);
        ExtensionScope scope = ScopeOf(c);
        CallPlan plan;
        try
        {
            plan = PlanCache.Find(kind, c.Type, c.Name, types, c.TypeArguments, scope);
        }
        catch (Exception e)
        {
            if (c.Error == null) return "binding failed: " + e.GetType().Name + ": " + e.Message;
            if (e.GetType().Name != c.ErrorType) return "raised " + e.GetType().Name + " (" + e.Message + "), not " + c.ErrorType;
            if (e.Message.IndexOf(c.Error, StringComparison.Ordinal) < 0)
                return "the message \"" + e.Message + "\" lacks \"" + c.Error + "\"";
            return null;
        }
        if (c.Error != null) return "bound to " + Describe(plan) + " where C# refuses: " + c.Error;
        // The same site again is the same plan, from the cache.
        if (!ReferenceEquals(plan, PlanCache.Find(kind, c.Type, c.Name, (Type[])types.Clone(), c.TypeArguments, scope)))
            return "a second lookup of the same site gave another plan";
        object result;
        try
        {
            result = plan.Invoke(c.Receiver, values);
        }
        catch (TargetInvocationException e)
        {
            return "the call raised " + e.InnerException;
        }
        catch (Exception e)
        {
            return "the call failed: " + e;
        }
        string answer = c.Kind == CallKind.Set || c.Kind == CallKind.IndexSet ? c.Receiver.ToString()
                      : result == null ? "null" : result.ToString();
        if (answer != c.Expected) return "answered \"" + answer + "\", expected \"" + c.Expected + "\" (" + Describe(plan) + ")";
        return CheckByRef(c, table, values, plan);
    }

    // The plan names the holders' positions, and they hold what the member left.
    static string CheckByRef(Case c, object[] table, object[] values, CallPlan plan)
    {
        var holders = new List<int>();
        for (int i = 0; i < table.Length; i++)
            if (table[i] is Holder) holders.Add(i);
        if (string.Join(",", holders) != string.Join(",", plan.ByRefArguments))
            return "by-ref positions " + string.Join(",", plan.ByRefArguments) + ", expected " + string.Join(",", holders);
        if (c.After == null) return holders.Count == 0 ? null : "the case names no values after the call";
        for (int k = 0; k < holders.Count; k++)
            if (!Equals(values[holders[k]], c.After[k]))
                return "argument " + holders[k] + " holds " + values[holders[k]] + " after the call, expected " + c.After[k];
        return null;
    }

    static string Describe(CallPlan plan)
    {
        MemberInfo m = (MemberInfo)plan.Method ?? plan.Member;
        if (m == null) return "the default value of " + plan.CreatedType;
        return m.DeclaringType + "." + m + (plan.ExpandedForm ? " (expanded)" : "");
    }
}
