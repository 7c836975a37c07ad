using System;
using System.Threading;

namespace Bexil.Runtime
{
    // Reports every exception that no code catches on one of the runtime's own
    // threads (thread pool, finalizer, threads started by .NET code) on standard
    // error, in one block with its .NET stack trace.
    static class UnhandledReporter
    {
        static bool goOn;

        public static void Install(int keepRunning)
        {
            goOn = keepRunning != 0;
            AppDomain.CurrentDomain.UnhandledException += (sender, e) => Report(e.ExceptionObject);
        }

        // An exception that the runtime's legacy policy drops as it leaves the
        // outermost frame of its thread.
        public static void ReportDropped(object exception)
        {
            Report(exception);
        }

        const int OverflowFramesShown = 20;

        static void Report(object exception)
        {
            // A stack overflow reaches here on the thread that overflowed, a
            // JVM thread inside a call as often as not; no thread can go on
            // from it.
            bool overflow = exception is StackOverflowException;
            string text;
            try
            {
                text = overflow
                    ? "bexil: stack overflow in .NET code on " + Where() +
                      "; the process cannot go on and the JVM ends with status 255:" + Environment.NewLine +
                      Shortened(exception.ToString(), OverflowFramesShown)
                    : "bexil: unhandled .NET exception on " + Where() +
                      (goOn ? "; the JVM goes on" : "; the JVM ends with status 255") + ":" +
                      Environment.NewLine + exception + Environment.NewLine;
            }
            catch (Exception inner)
            {
                text = "bexil: unhandled .NET exception (its text failed: " + inner.GetType().FullName + ")" +
                    Environment.NewLine;
            }
            try
            {
                Console.Error.Write(text);
                Console.Error.Flush();
            }
            catch (Exception)
            {
                // Standard error is gone: nothing left to report to.
            }
            if (overflow) NativeHost.EndHost();
        }

        // The first lines of a long trace, and how many were left out.
        static string Shortened(string trace, int lines)
        {
            string[] all = trace.Split('\n');
            if (all.Length <= lines + 1) return trace + Environment.NewLine;
            var sb = new System.Text.StringBuilder();
            for (int i = 0; i <= lines; i++) sb.Append(all[i].TrimEnd('\r')).Append(Environment.NewLine);
            sb.Append("  ... ").Append(all.Length - lines - 1).Append(" more lines").Append(Environment.NewLine);
            return sb.ToString();
        }

        static string Where()
        {
            Thread t = Thread.CurrentThread;
            if (t.IsThreadPoolThread) return "a thread-pool thread";
            if (!string.IsNullOrEmpty(t.Name)) return "thread \"" + t.Name + "\"";
            return "thread " + t.ManagedThreadId;
        }
    }
}
