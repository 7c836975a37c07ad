using System;

namespace BinderCases.Table
{
    public enum CallKind { Method, Static, New, IndexGet, IndexSet, Get, StaticGet, Set, StaticSet }

    // A ref or out argument: its type (null: an out holder with no type
    // named), and its value, which the call may change.
    public sealed class Holder
    {
        public readonly Type Type;
        public readonly bool IsOut;
        public object Value;

        Holder(Type type, bool isOut, object value)
        {
            Type = type;
            IsOut = isOut;
            Value = value;
        }

        public static Holder Ref(object value) { return new Holder(value.GetType(), false, value); }
        public static Holder Out<T>() { return new Holder(typeof(T), true, default(T)); }
        public static Holder Out() { return new Holder(null, true, null); }

        public Holder Copy() { return new Holder(Type, IsOut, Value); }
    }

    // One call and what C# makes of it: the answer of the member it
    // chooses (a result's ToString; for a set, the receiver's ToString
    // after it), or the error, with the by-reference values after the call.
    // A case C# cannot write as such (the bridge's own rules) says why.
    public sealed class Case
    {
        public string Title;
        public CallKind Kind;
        public Type Type;           // the type bound on: the receiver's run-time type unless named (an interface)
        public object Receiver;     // for instance calls
        public string Name;
        public object[] Args;       // values (their run-time types count), null, or Holders
        public Type[] TypeArguments;
        public Type[] Using;        // static classes searched for extension methods
        public bool ReceiverAssembly;
        public string Expected;
        public string ErrorType;    // the exception's type name when the call is refused
        public string Error;        // a text its message holds
        public object[] After;      // the holders' values after the call
        public string BridgeRule;   // not C# as written: why the bridge decides so

        static Case Make(CallKind kind, string title, Type type, object receiver, string name, object[] args)
        {
            var c = new Case();
            c.Kind = kind;
            c.Title = title;
            c.Type = type ?? (receiver == null ? null : receiver.GetType());
            c.Receiver = receiver;
            c.Name = name;
            c.Args = args ?? new object[] { null };
            return c;
        }

        public static Case Static(string title, Type type, string name, params object[] args)
        {
            return Make(CallKind.Static, title, type, null, name, args);
        }

        public static Case Call(string title, object receiver, string name, params object[] args)
        {
            return Make(CallKind.Method, title, null, receiver, name, args);
        }

        public static Case New(string title, Type type, params object[] args)
        {
            return Make(CallKind.New, title, type, null, null, args);
        }

        public static Case Index(string title, object receiver, params object[] args)
        {
            return Make(CallKind.IndexGet, title, null, receiver, null, args);
        }

        public static Case SetIndex(string title, object receiver, params object[] indicesThenValue)
        {
            return Make(CallKind.IndexSet, title, null, receiver, null, indicesThenValue);
        }

        public static Case Get(string title, object receiver, string name)
        {
            return Make(CallKind.Get, title, null, receiver, name, new object[0]);
        }

        public static Case Set(string title, object receiver, string name, object value)
        {
            return Make(CallKind.Set, title, null, receiver, name, new[] { value });
        }

        public Case Gives(string expected)
        {
            Expected = expected;
            return this;
        }

        public Case Fails(string errorType, string error)
        {
            ErrorType = errorType;
            Error = error;
            return this;
        }

        public Case Ambiguous(string error) { return Fails("AmbiguousMatchException", error); }
        public Case Missing(string error) { return Fails("MissingMethodException", error); }

        public Case With(params Type[] typeArguments)
        {
            TypeArguments = typeArguments;
            return this;
        }

        public Case Uses(params Type[] classes)
        {
            Using = classes;
            return this;
        }

        public Case InReceiverAssembly()
        {
            ReceiverAssembly = true;
            return this;
        }

        // Bound on a type of the receiver's other than its run-time type (an interface it implements).
        public Case Via(Type type)
        {
            Type = type;
            return this;
        }

        public Case Leaves(params object[] after)
        {
            After = after;
            return this;
        }

        public Case Bridge(string why)
        {
            BridgeRule = why;
            return this;
        }

        // The arguments for one run: holders copied, so each run starts from the table's values.
        public object[] FreshArgs()
        {
            var a = new object[Args.Length];
            for (int i = 0; i < a.Length; i++)
            {
                var h = Args[i] as Holder;
                a[i] = h != null ? h.Copy() : Args[i];
            }
            return a;
        }
    }
}
