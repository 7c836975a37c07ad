using System;
using System.Diagnostics;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Bench
{
    public class Calc
    {
        public int Add(int a, int b) { return a + b; }
        public int Value { get; set; }
        public static int Sum(int a, int b) { return a + b; }
        public string Greet(string name) { return "Hello, " + name; }
        public double Sum(double[] values)
        {
            double sum = 0;
            foreach (double v in values) sum += v;
            return sum;
        }
        public int Length(byte[] bytes) { return bytes.Length; }

        // A sequence made by an iterator, as most IEnumerables are, and a params overload set.
        public System.Collections.Generic.IEnumerable<int> Numbers(int count)
        {
            for (int i = 0; i < count; i++) yield return i;
        }
        public string Info(string message) { return message; }
        public string Info(string template, params object[] values) { return template; }

        // The same 1 MiB every time: a result to copy out, made once.
        static readonly byte[] MiB = MakeMiB();
        public byte[] Bytes() { return MiB; }

        static byte[] MakeMiB()
        {
            var b = new byte[1 << 20];
            for (int i = 0; i < b.Length; i++) b[i] = (byte)(i * 31);
            return b;
        }
    }

    // A managed method that does nothing: the Mono floor of a call into the
    // runtime calls it through its unmanaged thunk.
    public static class Entry
    {
        public static void DoNothing() { }

        // The floor of an entry point that makes an object: a new object with
        // two reference fields (as a result holder has) into an array slot.
        static readonly object[] Slots = new object[1024];

        public static void MakeObject(int slot) { Slots[slot & 1023] = new Made(); }
    }

    public sealed class Made
    {
        public string First, Second;
    }

    // The same Add called inside .NET through reflection, for scale. Each
    // method warms up, times its own loop and returns nanoseconds per call.
    public static class Reflection
    {
        static readonly Calc Target = new Calc();
        static readonly object[] Args = { 2, 40 };
        static readonly Type[] Types = { typeof(int), typeof(int) };
        static readonly MethodInfo Add = typeof(Calc).GetMethod("Add", Types);
        static int sink;

        public static string CachedInvoke(int iterations)
        {
            for (int i = 0; i < 1000; i++) sink += (int)Add.Invoke(Target, Args);
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) sink += (int)Add.Invoke(Target, Args);
            return PerCall(watch, iterations);
        }

        public static string LookupAndInvoke(int iterations)
        {
            Type type = Target.GetType();
            for (int i = 0; i < 1000; i++) sink += (int)type.GetMethod("Add", Types).Invoke(Target, Args);
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) sink += (int)type.GetMethod("Add", Types).Invoke(Target, Args);
            return PerCall(watch, iterations);
        }

        // What a 1 MiB byte[] argument costs .NET itself: a new array, filled by one copy.
        static readonly byte[] MiB = new byte[1 << 20];

        public static string NewMiB(int iterations)
        {
            for (int i = 0; i < 10; i++) sink += Copy().Length;
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) sink += Copy().Length;
            return PerCall(watch, iterations);
        }

        static byte[] Copy()
        {
            var b = new byte[MiB.Length];
            Buffer.BlockCopy(MiB, 0, b, 0, b.Length);
            return b;
        }

        // A call from .NET into Java: a Func<int,int> made of a Java IntUnaryOperator, on this thread.
        public static string CallJava(Func<int, int> f, int iterations)
        {
            for (int i = 0; i < 1000; i++) sink += f(i);
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) sink += f(i);
            return PerCall(watch, iterations);
        }

        // The same on a .NET thread of its own, attached to the JVM by its warm-up calls.
        public static string CallJavaOnOwnThread(Func<int, int> f, int iterations)
        {
            string r = null;
            var t = new System.Threading.Thread(() => r = CallJava(f, iterations));
            t.Start();
            t.Join();
            return r;
        }

        internal static string PerCall(Stopwatch watch, int iterations)
        {
            double ns = watch.Elapsed.TotalMilliseconds * 1e6 / iterations;
            return ns.ToString("R", CultureInfo.InvariantCulture);
        }
    }

    // The floors of a call from .NET into Java, timed inside .NET: the
    // runtime's own call of an empty native function (P/Invoke, with its
    // transition into native code), and of a native function that makes one
    // JNI CallIntMethod of the Java IntUnaryOperator the bench gave its tiny
    // library, on this thread and on a .NET thread of its own (attached to
    // the JVM by its first call).
    public static class Floors
    {
        [DllImport("libbexilbench.so")]
        static extern void bexil_bench_empty();

        [DllImport("libbexilbench.so")]
        static extern int bexil_bench_call_int(int x);

        static int sink;

        public static string Empty(int iterations)
        {
            for (int i = 0; i < 1000; i++) bexil_bench_empty();
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) bexil_bench_empty();
            return Reflection.PerCall(watch, iterations);
        }

        public static string CallInt(int iterations)
        {
            for (int i = 0; i < 1000; i++) sink += bexil_bench_call_int(i);
            Stopwatch watch = Stopwatch.StartNew();
            for (int i = 0; i < iterations; i++) sink += bexil_bench_call_int(i);
            return Reflection.PerCall(watch, iterations);
        }

        public static string CallIntOnOwnThread(int iterations)
        {
            string r = null;
            var t = new System.Threading.Thread(() => r = CallInt(iterations));
            t.Start();
            t.Join();
            return r;
        }
    }
}
