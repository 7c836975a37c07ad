using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace Bexil.Runtime
{
    // A failure of a Java API call as the Java side rebuilds it: the
    // exception the member raised (reflection's TargetInvocationException
    // taken off), each inner exception after it (an AggregateException's
    // first as the cause, the others as suppressed), and for each its type,
    // the type's base classes and interfaces, its message and its stack
    // frames. The exceptions themselves go into records, so the Java side
    // holds them. All of it waits on the calling thread for Deliver.
    static unsafe class ApiFailures
    {
        // At most this many exceptions of a chain are described.
        const int MaxExceptions = 32;

        [ThreadStatic] static List<Exception> pendingChain;
        [ThreadStatic] static string pendingText;

        // Describes a failure; the frame says how many records and bytes Deliver needs.
        internal static int Hold(Exception e, ApiFrame* f)
        {
            var r = e as Raised;
            if (r != null) e = r.InnerException;
            var chain = new List<Exception>();
            string text;
            try
            {
                text = Describe(e, chain);
            }
            catch (Exception failed)
            {
                chain.Clear();
                chain.Add(e);
                text = Minimal(e, failed);
            }
            pendingChain = chain;
            pendingText = text;
            f->Records = chain.Count;
            f->Bytes = 2L * text.Length;
            f->Result.Tag = ApiCodes.String;
            f->Result.Count = text.Length;
            f->Result.Extra = 0; // the description always comes through the area
            // A Java exception that a callback threw goes back to the Java caller as itself.
            f->JavaCause = 0;
            f->Result.Data = 0;
            for (int i = 0; i < chain.Count; i++)
            {
                var java = chain[i] as JavaException;
                if (java == null || java.Throwable == IntPtr.Zero) continue;
                f->JavaCause = i + 1;
                f->Result.Data = (long)java.Throwable;
                break;
            }
            return ApiCodes.Failed;
        }

        internal static bool HasPending { get { return pendingChain != null; } }

        // Writes the description into area and each exception into its record.
        internal static int Deliver(byte* area, long capacity, int* records, int recordCount)
        {
            List<Exception> chain = pendingChain;
            string text = pendingText;
            pendingChain = null;
            pendingText = null;
            if (chain == null) return ApiCodes.Done;
            if (capacity >= 2L * text.Length) ApiValues.CopyChars(text, (char*)area);
            for (int i = 0; i < recordCount && i < chain.Count; i++) RootPages.Set(records[i], chain[i]);
            return ApiCodes.Failed;
        }

        internal static void Drop()
        {
            pendingChain = null;
            pendingText = null;
        }

        // The description: the number of exceptions, then for each: its
        // parent's index (-1 for the first), 0 when it is the parent's cause
        // or 1 when suppressed, its type, its base types and interfaces, its
        // message, its frames (type, method, file, line). A number is two
        // chars (high, low); a text its length as a number (-1: none), then
        // its chars.
        static string Describe(Exception first, List<Exception> chain)
        {
            var parents = new List<int>();
            var relations = new List<int>();
            chain.Add(first);
            parents.Add(-1);
            relations.Add(0);
            for (int i = 0; i < chain.Count && chain.Count < MaxExceptions; i++)
            {
                var aggregate = chain[i] as AggregateException;
                if (aggregate != null)
                {
                    for (int j = 0; j < aggregate.InnerExceptions.Count && chain.Count < MaxExceptions; j++)
                        Add(chain, parents, relations, aggregate.InnerExceptions[j], i, j == 0 ? 0 : 1);
                }
                else if (chain[i].InnerException != null)
                {
                    Add(chain, parents, relations, chain[i].InnerException, i, 0);
                }
            }
            var sb = new StringBuilder();
            Number(sb, chain.Count);
            for (int i = 0; i < chain.Count; i++)
            {
                Exception e = chain[i];
                Number(sb, parents[i]);
                Number(sb, relations[i]);
                Type type = e.GetType();
                Text(sb, type.FullName);
                var bases = new List<string>();
                for (Type t = type.BaseType; t != null; t = t.BaseType) bases.Add(t.FullName);
                foreach (Type t in type.GetInterfaces()) bases.Add(t.FullName);
                Number(sb, bases.Count);
                foreach (string b in bases) Text(sb, b);
                Text(sb, MessageOf(e));
                Frames(sb, e);
            }
            return sb.ToString();
        }

        static void Add(List<Exception> chain, List<int> parents, List<int> relations, Exception e, int parent, int relation)
        {
            if (e == null || chain.Contains(e)) return;
            chain.Add(e);
            parents.Add(parent);
            relations.Add(relation);
        }

        static string MessageOf(Exception e)
        {
            try
            {
                return e.Message;
            }
            catch (Exception failed)
            {
                return "(the message failed: " + failed.GetType().FullName + ")";
            }
        }

        // The frames of the exception's own code: the bridge's and the
        // reflection call's frames that end a trace are left out.
        static void Frames(StringBuilder sb, Exception e)
        {
            StackFrame[] frames = new StackTrace(e, true).GetFrames() ?? new StackFrame[0];
            var kept = new List<StackFrame>();
            foreach (StackFrame frame in frames)
                if (!IsBridgeFrame(frame.GetMethod())) kept.Add(frame);
            int end = kept.Count;
            while (end > 0 && IsReflectionCall(kept[end - 1].GetMethod())) end--;
            Number(sb, end);
            for (int i = 0; i < end; i++)
            {
                StackFrame frame = kept[i];
                MethodBase m = frame.GetMethod();
                Text(sb, m == null || m.DeclaringType == null ? "<unknown>" : m.DeclaringType.FullName ?? m.DeclaringType.Name);
                Text(sb, m == null ? "<unknown>" : m.Name);
                Text(sb, frame.GetFileName());
                int line = frame.GetFileLineNumber();
                Number(sb, line > 0 ? line : -1);
            }
        }

        static bool IsBridgeFrame(MethodBase m)
        {
            if (m == null) return false;
            if (m.DeclaringType == null) return m.Name.StartsWith("bexil$", StringComparison.Ordinal);
            return m.DeclaringType.Assembly == typeof(ApiFailures).Assembly;
        }

        static bool IsReflectionCall(MethodBase m)
        {
            if (m == null || m.DeclaringType == null) return true;
            string ns = m.DeclaringType.Namespace;
            return ns == "System.Reflection" || m.DeclaringType.FullName == "System.RuntimeMethodHandle" ||
                   m.DeclaringType.FullName == "System.RuntimeType" || m.DeclaringType.FullName == "System.Activator";
        }

        // The type and message alone, when the full description failed.
        static string Minimal(Exception e, Exception failed)
        {
            var sb = new StringBuilder();
            Number(sb, 1);
            Number(sb, -1);
            Number(sb, 0);
            Text(sb, e.GetType().FullName);
            Number(sb, 0);
            Text(sb, MessageOf(e) + " (its description failed: " + failed.GetType().FullName + ")");
            Number(sb, 0);
            return sb.ToString();
        }

        static void Number(StringBuilder sb, int n)
        {
            sb.Append((char)(n >> 16)).Append((char)n);
        }

        static void Text(StringBuilder sb, string s)
        {
            if (s == null)
            {
                Number(sb, -1);
                return;
            }
            Number(sb, s.Length);
            sb.Append(s);
        }
    }
}
