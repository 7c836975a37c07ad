using System;
using System.Reflection;
using System.Threading;
using System.Threading.Tasks;

namespace Bexil.Runtime
{
    // A .NET method's task, completed into a Java future: the method is
    // called with the arguments (and a CancellationToken the API supplies
    // when the method takes one more parameter of that type), and a
    // continuation of the task calls the Java completion, the call's last
    // argument, on the thread that completed the task: (0, the result,
    // held), (1, the exception, held) or (2, null) when cancelled. The call
    // answers the token's source, which the Java side cancels, or null.
    static unsafe class JavaTasks
    {
        const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

        internal static object Call(object target, Type type, bool isStatic, char* name, int nameLength, object[] all)
        {
            var done = all.Length > 0 ? all[all.Length - 1] as JavaCallback : null;
            if (done == null) throw new ArgumentException("bexil: an asynchronous call needs its Java completion");
            var args = new object[all.Length - 1];
            Array.Copy(all, args, args.Length);
            string method = new string(name, 0, nameLength);
            CancellationTokenSource source = null;
            if (TakesToken(type, isStatic, method, args.Length))
            {
                source = new CancellationTokenSource();
                Array.Resize(ref args, args.Length + 1);
                args[args.Length - 1] = source.Token;
            }
            object r;
            try
            {
                r = ApiMembers.Call(target, type, isStatic, name, nameLength, args);
            }
            catch (Exception)
            {
                done.Close();
                throw;
            }
            var task = r as Task;
            if (task == null)
            {
                done.Close();
                throw new InvalidCastException(method + " of " + type + " returned " +
                                               (r == null || r == ApiValues.NoValue ? "no task" : "a " + r.GetType()) +
                                               ", not a System.Threading.Tasks.Task");
            }
            task.ContinueWith(t => Complete(t, done, source), CancellationToken.None,
                              TaskContinuationOptions.ExecuteSynchronously, TaskScheduler.Default);
            return source;
        }

        // Whether a method of that name takes the arguments and a token after them.
        static bool TakesToken(Type type, bool isStatic, string name, int count)
        {
            foreach (MethodInfo m in type.GetMethods(Public))
            {
                if (m.Name != name || (isStatic && !m.IsStatic)) continue;
                ParameterInfo[] ps = m.GetParameters();
                if (ps.Length == count + 1 && ps[count].ParameterType == typeof(CancellationToken)) return true;
            }
            return false;
        }

        static void Complete(Task t, JavaCallback done, CancellationTokenSource source)
        {
            try
            {
                if (t.IsCanceled) done.Invoke(new object[] { 2, null });
                else if (t.IsFaulted) done.Invoke(new object[] { 1, new HeldValue(Failure(t.Exception)) });
                else done.Invoke(new object[] { 0, new HeldValue(ResultOf(t)) });
            }
            catch (Exception)
            {
                // The Java completion failed: its future stays as it was; nothing else waits for it here.
            }
            finally
            {
                done.Close();
                if (source != null) source.Dispose();
            }
        }

        static Exception Failure(AggregateException e)
        {
            return e.InnerExceptions.Count == 1 ? e.InnerExceptions[0] : e;
        }

        // A Task<T>'s result; null for a plain Task (whose run-time type may
        // be a Task<VoidTaskResult> of the runtime's own).
        static object ResultOf(Task t)
        {
            Type type = t.GetType();
            while (type != null && !(type.IsGenericType && type.GetGenericTypeDefinition() == typeof(Task<>)))
                type = type.BaseType;
            if (type == null || type.GetGenericArguments()[0].FullName == "System.Threading.Tasks.VoidTaskResult") return null;
            return type.GetProperty("Result").GetValue(t, null);
        }
    }
}
