using System;
using System.Reflection;

namespace Bexil.Runtime
{
    // A Java handler subscribed to a .NET event: the delegate of the event's
    // handler type made of the callback, added to the event; the
    // subscription removes exactly that delegate, and closes the callback,
    // when disposed.
    static class JavaEvents
    {
        const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

        internal static object Subscribe(object target, Type type, string name, object handler)
        {
            var callback = handler as JavaCallback;
            if (callback == null) throw new ArgumentException("bexil: an event handler must be a Java callback");
            EventInfo e = type.GetEvent(name, Public);
            if (e == null)
            {
                callback.Close();
                throw new MissingMemberException("no public event " + name + " on " + type);
            }
            MethodInfo add = e.GetAddMethod();
            if (target == null && !add.IsStatic)
            {
                callback.Close();
                throw new MissingMemberException("the event " + name + " of " + type + " is an instance event: subscribe on an object");
            }
            if (!callback.ConvertsTo(e.EventHandlerType))
            {
                callback.Close();
                throw new ArgumentException("a Java handler of " + callback.Arity + " parameters does not fit the event " +
                                            name + " of " + type + ", whose handler is " + e.EventHandlerType);
            }
            Delegate d = JavaCallbacks.AsDelegate(callback, e.EventHandlerType);
            try
            {
                e.AddEventHandler(add.IsStatic ? null : target, d);
            }
            catch (TargetInvocationException x) when (x.InnerException != null)
            {
                callback.Close();
                throw new Raised(x.InnerException);
            }
            return new EventSubscription(e, add.IsStatic ? null : target, d, callback);
        }
    }

    // One handler on one event, until disposed.
    public sealed class EventSubscription : IDisposable
    {
        readonly EventInfo e;
        readonly object target;
        readonly Delegate handler;
        readonly JavaCallback callback;
        bool disposed;

        internal EventSubscription(EventInfo e, object target, Delegate handler, JavaCallback callback)
        {
            this.e = e;
            this.target = target;
            this.handler = handler;
            this.callback = callback;
        }

        public void Dispose()
        {
            lock (this)
            {
                if (disposed) return;
                disposed = true;
            }
            try
            {
                e.RemoveEventHandler(target, handler);
            }
            catch (TargetInvocationException x) when (x.InnerException != null)
            {
                throw new Raised(x.InnerException);
            }
            finally
            {
                callback.Close();
            }
        }

        public override string ToString() { return "subscription of a Java handler to " + e.DeclaringType + "." + e.Name; }
    }
}
