using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using BinderCases.Table;
using Bexil.Runtime;
using Bexil.Runtime.Binding;
using Microsoft.CSharp.RuntimeBinder;
using CSharpBinder = Microsoft.CSharp.RuntimeBinder.Binder;

// Measures the binder against the bridge's remembered member lookup of
// today (Ops.FindMethod, the sixteen natives' one) and against C#'s own
// run-time binder (Microsoft.CSharp, what `dynamic` uses): a repeated bind
// of one call site, a first bind of a member never bound before, and the
// very first bind in a process; then runs the binder's case table through
// Microsoft.CSharp to count what it gets right. Prints Markdown rows.
//   bexil-binder-bench            the warm figures and the case table
//   bexil-binder-bench cold-X     the first bind of the process, X = binder, dlr or today
public static class BenchTarget
{
    public static int Add(int a, int b) { return a + b; }
    public static long Add(long a, long b) { return a + b; }
    public static string Add(string a, object b) { return a + b; }
}

static unsafe class BinderBench
{
    delegate CallSites.Site FindMethod(Type type, char* name, int nameLength, ArgumentSlot* slots, object[] args);

    const int Rounds = 7;
    static string runtime;

    static int Main(string[] args)
    {
        runtime = Type.GetType("Mono.Runtime") != null ? "Mono" : ".NET 10";
        if (args.Length == 1 && args[0].StartsWith("cold-", StringComparison.Ordinal)) return Cold(args[0].Substring(5));
        Repeated();
        FirstBinds();
        Correctness();
        return 0;
    }

    static void Row(string what, double ns)
    {
        Console.WriteLine("| " + runtime + " | " + what + " | " + ns.ToString("F1", System.Globalization.CultureInfo.InvariantCulture) + " |");
    }

    static double Median(List<double> v)
    {
        v.Sort();
        return v[v.Count / 2];
    }

    static FindMethod TodaysLookup()
    {
        MethodInfo m = typeof(Ops).GetMethod("FindMethod", BindingFlags.NonPublic | BindingFlags.Static);
        return (FindMethod)Delegate.CreateDelegate(typeof(FindMethod), m);
    }

    // Slots as the natives lay out two Integer (or Long) arguments.
    static ArgumentSlot* Slots(int code)
    {
        var slots = (ArgumentSlot*)System.Runtime.InteropServices.Marshal.AllocHGlobal(2 * sizeof(ArgumentSlot));
        for (int i = 0; i < 2; i++)
        {
            slots[i].Text = null;
            slots[i].Length = 0;
            slots[i].Type = code;
            slots[i].Record = -1;
        }
        return slots;
    }

    static void Repeated()
    {
        const int n = 2000000;
        FindMethod today = TodaysLookup();
        Type type = typeof(BenchTarget);
        ArgumentSlot* ints = Slots(1), longs = Slots(7);
        var intValues = new object[] { 2, 3 };
        var longValues = new object[] { 2L, 3L };
        Type[] intTypes = { typeof(int), typeof(int) }, longTypes = { typeof(long), typeof(long) };
        var buffer = new Type[2];
        char* name = stackalloc char[3];
        name[0] = 'A';
        name[1] = 'd';
        name[2] = 'd';
        var results = new Dictionary<string, List<double>>();
        string[] rows =
        {
            "today: FindMethod, the same site again",
            "binder: PlanCache.Find, the same site again",
            "binder: PlanCache.Find, argument types read from the values",
            "today: FindMethod, two sites in turn",
            "binder: PlanCache.Find, two sites in turn",
            "binder: CallBinder.Bind, no plan cache (overload set read before)",
            "binder: PlanCache.Find + compiled invoker, the call made",
            "binder: PlanCache.Find + CallPlan.Invoke (reflection), the call made",
            "Microsoft.CSharp: a call site's call again, the call made",
        };
        foreach (string r in rows) results[r] = new List<double>();
        CompiledInvokers.Invoker invoker = CompiledInvokers.ForMethod(
            (MethodInfo)PlanCache.Find(BindKind.StaticMethod, type, name, 3, intTypes, null, null).Method);
        var site = CallSite<Func<CallSite, object, object, object, object>>.Create(CSharpBinder.InvokeMember(
            CSharpBinderFlags.None, "Add", null, typeof(BinderBench), new[]
            {
                CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.IsStaticType | CSharpArgumentInfoFlags.UseCompileTimeType, null),
                CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
                CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
            }));
        object staticType = type;
        for (int round = 0; round < Rounds; round++)
        {
            var w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) today(type, name, 3, ints, intValues);
            results[rows[0]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) PlanCache.Find(BindKind.StaticMethod, type, name, 3, intTypes, null, null);
            results[rows[1]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
            {
                buffer[0] = intValues[0].GetType();
                buffer[1] = intValues[1].GetType();
                PlanCache.Find(BindKind.StaticMethod, type, name, 3, buffer, null, null);
            }
            results[rows[2]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i += 2)
            {
                today(type, name, 3, ints, intValues);
                today(type, name, 3, longs, longValues);
            }
            results[rows[3]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i += 2)
            {
                PlanCache.Find(BindKind.StaticMethod, type, name, 3, intTypes, null, null);
                PlanCache.Find(BindKind.StaticMethod, type, name, 3, longTypes, null, null);
            }
            results[rows[4]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n / 100; i++) CallBinder.Bind(BindKind.StaticMethod, type, "Add", intTypes, null, null);
            results[rows[5]].Add(Ns(w, n / 100));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++)
            {
                PlanCache.Find(BindKind.StaticMethod, type, name, 3, intTypes, null, null);
                CompiledInvokers.Call(invoker, null, intValues);
            }
            results[rows[6]].Add(Ns(w, n));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n / 10; i++)
                PlanCache.Find(BindKind.StaticMethod, type, name, 3, intTypes, null, null).Invoke(null, intValues);
            results[rows[7]].Add(Ns(w, n / 10));
            w = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) site.Target(site, staticType, intValues[0], intValues[1]);
            results[rows[8]].Add(Ns(w, n));
        }
        Console.WriteLine("| runtime | repeated bind (median of " + Rounds + " rounds) | ns |");
        Console.WriteLine("|---|---|---:|");
        foreach (string r in rows) Row(r, Median(results[r]));
    }

    static double Ns(Stopwatch w, int n) { return w.Elapsed.TotalMilliseconds * 1e6 / n; }

    // A first bind of each of many members never bound before: the binder,
    // Microsoft.CSharp and today's lookup each get names of their own.
    static void FirstBinds()
    {
        const int count = 300;
        FindMethod today = TodaysLookup();
        ArgumentSlot* ints = Slots(1);
        var values = new object[] { 2, 3 };
        Type[] types = { typeof(int), typeof(int) };
        Type many = typeof(ManyMembers);
        var w = Stopwatch.StartNew();
        for (int i = 0; i < count; i++)
            PlanCache.Find(BindKind.StaticMethod, many, "B" + i, types, null, null).Invoke(null, values);
        double binder = Ns(w, count) / 1000;
        w = Stopwatch.StartNew();
        for (int i = 0; i < count; i++)
        {
            string n = "T" + i;
            fixed (char* name = n) today(many, name, n.Length, ints, values);
        }
        double todays = Ns(w, count) / 1000;
        w = Stopwatch.StartNew();
        for (int i = 0; i < count; i++)
        {
            var site = CallSite<Func<CallSite, object, object, object, object>>.Create(CSharpBinder.InvokeMember(
                CSharpBinderFlags.None, "D" + i, null, typeof(BinderBench), new[]
                {
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.IsStaticType | CSharpArgumentInfoFlags.UseCompileTimeType, null),
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
                }));
            site.Target(site, many, values[0], values[1]);
        }
        double dlr = Ns(w, count) / 1000;
        Console.WriteLine();
        Console.WriteLine("| runtime | first bind of a member (mean of " + count + " members, 3 overloads each) | us |");
        Console.WriteLine("|---|---|---:|");
        Row("today: FindMethod's first lookup (Type.GetMethod by types)", todays);
        Row("binder: PlanCache.Find's first bind + the call", binder);
        Row("Microsoft.CSharp: a new call site's first call", dlr);
    }

    // The first bind of the process, in a process of its own (bench/binding/run starts several).
    static int Cold(string which)
    {
        var values = new object[] { 2, 3 };
        var w = Stopwatch.StartNew();
        if (which == "binder")
        {
            PlanCache.Find(BindKind.StaticMethod, typeof(BenchTarget), "Add", new[] { typeof(int), typeof(int) }, null, null)
                .Invoke(null, values);
        }
        else if (which == "today")
        {
            FindMethod today = TodaysLookup();
            ArgumentSlot* ints = Slots(1);
            fixed (char* name = "Add") today(typeof(BenchTarget), name, 3, ints, values);
        }
        else
        {
            var site = CallSite<Func<CallSite, object, object, object, object>>.Create(CSharpBinder.InvokeMember(
                CSharpBinderFlags.None, "Add", null, typeof(BinderBench), new[]
                {
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.IsStaticType | CSharpArgumentInfoFlags.UseCompileTimeType, null),
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
                    CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null),
                }));
            site.Target(site, typeof(BenchTarget), values[0], values[1]);
        }
        Console.WriteLine(w.Elapsed.TotalMilliseconds.ToString("F1", System.Globalization.CultureInfo.InvariantCulture));
        return 0;
    }

    // The case table through Microsoft.CSharp: a case is right when the
    // answer (or the refusal) is the table's.
    static void Correctness()
    {
        int right = 0, total = 0;
        var wrong = new List<string>();
        foreach (Case c in CaseTable.All)
        {
            total++;
            string problem = DlrCases.Check(c);
            if (problem == null) right++;
            else wrong.Add(c.Title + ": " + problem);
        }
        Console.WriteLine();
        Console.WriteLine("Microsoft.CSharp on " + runtime + ": " + right + " of " + total + " cases as the table has them");
        foreach (string w in wrong) Console.WriteLine("  - " + w);
    }
}
