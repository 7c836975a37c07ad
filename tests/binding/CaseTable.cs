using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;

namespace BinderCases.Table
{
    // The binder's cases: C#'s overload resolution for the arguments'
    // run-time types. Each expectation is C#'s own (the binder.csharp test
    // compiles every case that C# can write with the SDK's compiler and
    // checks it), except the bridge's own rules, which say why.
    public static class CaseTable
    {
        public static readonly Case[] All =
        {
            // Implicit numeric conversions and the better conversion target.
            Case.Static("int widens to long before double", typeof(Numbers), "Widen", 1).Gives("Widen(long) 1"),
            Case.Static("short widens to long", typeof(Numbers), "Widen", (short)7).Gives("Widen(long) 7"),
            Case.Static("float goes to double only", typeof(Numbers), "Widen", 1.5f).Gives("Widen(double)"),
            Case.Static("int to float before double", typeof(Numbers), "Floating", 1).Gives("Floating(float)"),
            Case.Static("long to float too", typeof(Numbers), "Floating", 1L).Gives("Floating(float)"),
            Case.Static("int between float and decimal is ambiguous (neither converts to the other)", typeof(Numbers), "Real", 1)
                .Ambiguous("static Real(Single) and static Real(Decimal) fit equally well"),
            Case.Static("decimal exactly", typeof(Numbers), "Real", 2.5m).Gives("Real(decimal) 2.5"),
            Case.Static("int between int? and long is ambiguous", typeof(Numbers), "Maybe", 1, 0)
                .Ambiguous("static Maybe(Int32?, Int32) and static Maybe(Int64, Int32) fit equally well"),
            Case.Static("byte: long before nuint, signed before unsigned", typeof(Numbers), "Natives", (byte)1).Gives("Natives(long)"),
            Case.Static("ushort: uint before long, as uint converts to long", typeof(Numbers), "Signs", (ushort)1).Gives("Signs(uint)"),
            Case.Static("byte: signed int before uint", typeof(Numbers), "Signed", (byte)1).Gives("Signed(int)"),
            Case.Static("char widens to int, its code", typeof(Numbers), "Code", 'A').Gives("Code(int) 65"),
            Case.Static("int to decimal, converted", typeof(Numbers), "Money", 7).Gives("Money(decimal) 7"),
            Case.Static("long to decimal, converted", typeof(Numbers), "Money", 7000000000L).Gives("Money(decimal) 7000000000"),
            Case.Static("int to int? before object", typeof(Numbers), "Maybe", 3).Gives("Maybe(int?) 3"),
            Case.Static("short to int?, converted", typeof(Numbers), "Maybe", (short)4).Gives("Maybe(int?) 4"),
            Case.Static("int to IntPtr (nint)", typeof(Numbers), "Native", 9).Gives("Native(IntPtr) 9"),
            Case.Static("no narrowing: int to short", typeof(Numbers), "Narrow", 1)
                .Missing("no public static method Narrow(Int32) on BinderCases.Numbers; candidates: static Narrow(Int16)"),
            Case.Static("int, int between (int, long) and (long, int) is ambiguous", typeof(Numbers), "Two", 1, 2)
                .Ambiguous("ambiguous call Two(Int32, Int32) on BinderCases.Numbers: static Two(Int32, Int64) and static Two(Int64, Int32) fit equally well"),
            Case.Static("double to long is no implicit conversion", typeof(Numbers), "Two", 1.0, 2)
                .Missing("no public static method Two(Double, Int32) on BinderCases.Numbers; candidates: static Two(Int32, Int64), static Two(Int64, Int32)"),

            // Reference and boxing conversions.
            Case.Static("subclass to its nearest base", typeof(References), "Feed", new Puppy()).Gives("Feed(Dog)"),
            Case.Static("string to string before object", typeof(References), "Text", "s").Gives("Text(string)"),
            Case.Static("a class to object", typeof(References), "Text", new Dog()).Gives("Text(object)"),
            Case.Static("string to IComparable before object", typeof(References), "Order", "s").Gives("Order(IComparable)"),
            Case.Static("Dog is an Animal and an IPet: ambiguous", typeof(References), "Take", new Dog())
                .Ambiguous("ambiguous call Take(Dog) on BinderCases.References: static Take(IPet) and static Take(Animal) fit equally well"),
            Case.Static("StringReader to TextReader", typeof(References), "Read", new StringReader("text")).Gives("Read(TextReader) text"),
            Case.Static("string[] to object[] (covariance)", typeof(References), "Items", (object)new[] { "a", "b" }).Gives("Items(object[]) 2"),
            Case.Static("int[] is no object[]", typeof(References), "Items", (object)new[] { 1, 2 }).Gives("Items(object)"),
            Case.Static("string[] to IEnumerable<object>", typeof(References), "Sequence", (object)new[] { "a" }).Gives("Sequence(IEnumerable<object>)"),
            Case.Static("List<int> is no IEnumerable<object>", typeof(References), "Sequence", new List<int>()).Gives("Sequence(object)"),
            Case.Static("int boxes to IComparable<int> before object", typeof(References), "Boxed", 5).Gives("Boxed(IComparable<int>)"),
            Case.Static("an enum to Enum, not to int", typeof(References), "Kind", Size.Large).Gives("Kind(Enum) Large"),
            Case.Static("DateTime to DateTimeOffset by its implicit operator", typeof(References), "Moment",
                        new DateTime(2020, 1, 2, 3, 4, 5, DateTimeKind.Utc)).Gives("Moment(DateTimeOffset) 0"),

            // The null literal.
            Case.Static("null: string before object", typeof(Nulls), "Named", null).Gives("Named(string)"),
            Case.Static("null: string or int? is ambiguous", typeof(Nulls), "Either", null)
                .Ambiguous("ambiguous call Either(null) on BinderCases.Nulls: static Either(String) and static Either(Int32?) fit equally well"),
            Case.Static("null is no int", typeof(Nulls), "Value", null)
                .Missing("no public static method Value(null) on BinderCases.Nulls; candidates: static Value(Int32)"),
            Case.Static("null: the most derived class", typeof(Nulls), "Deepest", null).Gives("Deepest(Dog)"),

            // params arrays: normal and expanded forms.
            Case.Static("params: loose arguments", typeof(Params), "Log", "t", 1, "x").Gives("Log(string, params object[]) 2"),
            Case.Static("params: none", typeof(Params), "Log", "t").Gives("Log(string, params object[]) 0"),
            Case.Static("params: an array as the array itself", typeof(Params), "Log", "t", new object[] { 1, 2, 3 })
                .Gives("Log(string, params object[]) 3"),
            Case.Static("params: null is the array", typeof(Params), "Log", "t", null).Gives("Log(string, params object[]) null"),
            Case.Static("params: the normal form before the expanded one", typeof(Params), "Pair", "t", 1).Gives("Pair(string, object)"),
            Case.Static("params: elements converted", typeof(Params), "Sum", 1, (short)2, (byte)3).Gives("Sum(params int[]) 6"),
            Case.Static("params: an element that does not convert", typeof(Params), "Sum", 1, 2L)
                .Missing("no public static method Sum(Int32, Int64) on BinderCases.Params; candidates: static Sum(params Int32[])"),
            Case.Static("Serilog's Information: T over params object[]", typeof(Params), "Information", "Hello {Name}", "Java")
                .Gives("Information<String>(string, T)"),
            Case.Static("Information with three values takes params", typeof(Params), "Information", "t", 1, 2, 3)
                .Gives("Information(string, params object[])"),
            Case.Static("params after an optional parameter", typeof(Params), "Mix", 1).Gives("Mix 1 1 0"),

            // Optional parameters.
            Case.Static("a default filled", typeof(Optional), "Opt", 4).Gives("Opt 4 dflt"),
            Case.Static("fewer defaults win", typeof(Optional), "Fewer", 1).Gives("Fewer(int)"),
            Case.Static("an exact argument beats fewer defaults", typeof(Optional), "Exact", 1).Gives("Exact(int, long = 2) 2"),
            Case.Static("enum and nullable enum defaults", typeof(Optional), "Sized").Gives("Sized Medium Large"),
            Case.Static("two of three defaults", typeof(Optional), "Required", 1).Gives("Required 123"),
            Case.Static("a required parameter left out", typeof(Optional), "Required")
                .Missing("no public static method Required() on BinderCases.Optional; candidates: static Required(Int32, Int32 = 2, Int32 = 3)"),

            // Generic methods: inference, explicit type arguments, tie-breaks.
            Case.Static("T from T", typeof(Generics), "Echo", 1).Gives("Echo<Int32>"),
            Case.Static("T from T[]", typeof(Generics), "First", (object)new[] { "a" }).Gives("First<String> a"),
            Case.Static("T from IEnumerable<T>", typeof(Generics), "Count", new List<int>()).Gives("Count<Int32>"),
            Case.Static("T from a base class's type argument", typeof(Generics), "FromBase", new TextHolder()).Gives("FromBase<String>"),
            Case.Static("T fixed to the type the others convert to", typeof(Generics), "Both", 1, 2L).Gives("Both<Int64>"),
            Case.Static("T: long and decimal both take int; decimal takes long", typeof(Generics), "Widest", 1, 2L, 3m).Gives("Widest<Decimal>"),
            Case.Static("T cannot be both string and int", typeof(Generics), "Both", "a", 1)
                .Missing("no public static method Both(String, Int32) on BinderCases.Generics; the type arguments of static Both<T>(T, T) cannot be inferred from the arguments: give them explicitly"),
            Case.Static("T from nothing: give it", typeof(Generics), "Parse", "1")
                .Missing("the type arguments of static Parse<T>(String) cannot be inferred from the arguments: give them explicitly"),
            Case.Static("T given", typeof(Generics), "Parse", "1").With(typeof(int)).Gives("Parse<Int32>"),
            Case.Static("T given, arguments converted to it", typeof(Generics), "Both", 1, (short)2).With(typeof(long)).Gives("Both<Int64>"),
            Case.Static("T? is not inferred from int", typeof(Generics), "Lifted", 1)
                .Missing("cannot be inferred from the arguments"),
            Case.Static("non-generic before generic of the same parameters", typeof(Generics), "Plain", "s").Gives("Plain(string)"),
            Case.Static("generic T exactly before object", typeof(Generics), "Closer", "s").Gives("Closer<String>"),
            Case.Static("a broken constraint drops the candidate", typeof(Generics), "Constrained", "s").Gives("Constrained(object)"),
            Case.Static("(T, int) and (int, T) are ambiguous", typeof(Generics), "Sides", 1, 2)
                .Ambiguous("static Sides<T>(T, Int32) and static Sides<T>(Int32, T) fit equally well"),
            Case.Static("List<T> more specific than T", typeof(Generics), "Shape", new List<int>()).Gives("Shape<T>(List<T>)"),
            Case.Call("int more specific than the type's T", new Box<int>(), "Put", 1).Gives("Put(int)"),
            Case.Call("a generic method of a generic type", new Box<string>(), "Convert", 1, "x").Gives("Convert<Int32>"),
            Case.Call("type arguments given to a non-generic method", new Box<int>(), "Put", 1).With(typeof(int))
                .Missing("no public method Put<Int32>(Int32) on BinderCases.Box<Int32>"),
            Case.Static("T from a ref holder", typeof(Generics), "Keep", Holder.Ref(5)).Gives("Keep<Int32>").Leaves(5),
            Case.Static("T from an untyped out holder: give it", typeof(Generics), "Made", Holder.Out())
                .Missing("cannot be inferred from the arguments"),
            Case.Static("Tuple.Create infers both", typeof(Tuple), "Create", 1, "a").Gives("(1, a)"),
            Case.Static("String.Join: string[] is the params array", typeof(string), "Join", ",", (object)new[] { "a", "b" }).Gives("a,b"),
            Case.Static("String.Format: two values before params", typeof(string), "Format", "{0}-{1}", 1, 2).Gives("1-2"),
            Case.Static("String.Concat: int to object", typeof(string), "Concat", "a", 1).Gives("a1"),
            Case.Call("Int32.CompareTo: int before object", 5, "CompareTo", 3).Gives("1"),
            Case.Static("a Type object, of the runtime's own non-public class", typeof(References), "Describe", typeof(string))
                .Gives("Describe(Type)"),
            Case.Static("Math.Max of int and long takes longs", typeof(Math), "Max", 1, 5L).Gives("5"),
            Case.Static("Enumerable.Count's static form", typeof(Enumerable), "Count", new List<int> { 1, 2, 3 }).Gives("3"),

            // Extension methods in instance form.
            Case.Call("the receiver's own method first", new Receiver(), "Hello", 1).Uses(typeof(ReceiverExtensions))
                .Gives("Receiver.Hello(int)"),
            Case.Call("an extension when the own method does not apply", new Receiver(), "Hello", "s").Uses(typeof(ReceiverExtensions))
                .Gives("ReceiverExtensions.Hello(string)"),
            Case.Call("an extension of an interface", new Dog(), "Named").Uses(typeof(ReceiverExtensions))
                .Gives("ReceiverExtensions.Named(IPet)"),
            Case.Call("a generic extension, T the receiver's", new Receiver(), "Twice").Uses(typeof(ReceiverExtensions))
                .Gives("ReceiverExtensions.Twice<Receiver>"),
            Case.Call("a receiver does not widen to long", 1, "Longer").Uses(typeof(ReceiverExtensions))
                .Missing("no public method Longer() on System.Int32; candidates: BinderCases.ReceiverExtensions.Longer(this Int64)"),
            Case.Call("an extension with a default", new Receiver(), "Configure").Uses(typeof(ReceiverExtensions)).Gives("Receiver"),
            Case.Call("LINQ's Count on a list", new List<string> { "a", "b" }, "Count").Uses(typeof(Enumerable)).Gives("2"),
            Case.Call("LINQ's Count on an array", new[] { 1, 2, 3 }, "Count").Uses(typeof(Enumerable)).Gives("3"),
            Case.Call("no extensions without a scope", new Receiver(), "Scoped")
                .Missing("no public method Scoped() on BinderCases.Receiver"),
            Case.Call("the receiver's assembly", new Receiver(), "Twice").InReceiverAssembly()
                .Gives("ReceiverExtensions.Twice<Receiver>"),
            Case.Call("the named classes before the receiver's assembly", new Receiver(), "Scoped").Uses(typeof(OtherExtensions))
                .InReceiverAssembly().Gives("OtherExtensions.Scoped")
                .Bridge("C# scopes extensions by namespace; the bridge's scopes are the named classes, then the receiver's assembly"),
            Case.Call("two extension classes that both fit", new Receiver(), "Scoped")
                .Uses(typeof(ReceiverExtensions), typeof(OtherExtensions))
                .Ambiguous("BinderCases.ReceiverExtensions.Scoped(this Receiver) and BinderCases.OtherExtensions.Scoped(this Receiver) fit equally well"),
            Case.Static("the static form still works", typeof(ReceiverExtensions), "Hello", new Receiver(), "s")
                .Gives("ReceiverExtensions.Hello(string)"),

            // Interfaces.
            Case.Call("a base interface's method through a derived interface", new Polite(), "Greet").Via(typeof(IPolite))
                .Gives("Polite.Greet"),
            Case.Get("an explicit property found through the interface", new Secretive(), "Name").Gives("INamed.Name")
                .Bridge("C# needs a cast to INamed; the bridge looks in the interfaces when the class has no such public member"),
            Case.Call("an explicit method found through the interface", new Secretive(), "Greet").Gives("IGreeter.Greet")
                .Bridge("C# needs a cast to IGreeter"),
            Case.Get("two different explicit implementations stay ambiguous", new TwoFaced(), "Name")
                .Ambiguous("BinderCases.ILabelled.Name (String) and BinderCases.INamed.Name (String)")
                .Bridge("C# needs a cast; the bridge names both"),
            Case.Get("string[]'s Count: one implementation of three interfaces", new[] { "a", "b", "c" }, "Count").Gives("3")
                .Bridge("C# has no Count on an array without a cast; the array implements all three Counts as its Length"),
            Case.Get("a named interface's member", new TwoFaced(), "Name").Via(typeof(ILabelled)).Gives("ILabelled.Name"),

            // Members redeclared with new, and the most derived type's members first.
            Case.Get("a property redeclared with new: the most derived", new DerivedCommand(), "Parameters").Gives("DerivedParameters"),
            Case.Call("a method redeclared with new", new DerivedCommand(), "Run", 1).Gives("DerivedCommand.Run(int)"),
            Case.Call("an override belongs to its base: the derived double overload wins", new DerivedCommand(), "Go", 1)
                .Gives("DerivedCommand.Go(double)"),
            Case.Call("a derived method that applies hides the base's better one", new DerivedCommand(), "Put", 1)
                .Gives("DerivedCommand.Put(long)"),
            Case.Static("a base class's static method through the derived type", typeof(DerivedCommand), "Make").Gives("BaseCommand.Make"),
            Case.Call("a static method is not called on an instance", new DerivedCommand(), "Make")
                .Missing("no public method Make() on BinderCases.DerivedCommand; candidates: static Make()"),

            // ref, out and in.
            Case.Static("out: the value comes back", typeof(ByRef), "TryRead", "42", Holder.Out()).Gives("TryRead(string, out int)").Leaves(42),
            Case.Static("ref: both values come back", typeof(ByRef), "Swap", Holder.Ref(1), Holder.Ref(2))
                .Gives("Swap(ref int, ref int)").Leaves(2, 1),
            Case.Static("a holder chooses the ref overload", typeof(ByRef), "Bump", Holder.Ref(1)).Gives("Bump(ref int)").Leaves(2),
            Case.Static("a value chooses the value overload", typeof(ByRef), "Bump", 1).Gives("Bump(int)"),
            Case.Static("ref takes exactly its type", typeof(ByRef), "Wide", Holder.Ref(1))
                .Missing("no public static method Wide(ref Int32) on BinderCases.ByRef; candidates: static Wide(ref Int64)"),
            Case.Static("in takes a value", typeof(ByRef), "Peek", (short)6).Gives("Peek(in int) 6"),
            Case.Static("out of a named type", typeof(ByRef), "Fetch", Holder.Out<string>()).Gives("Fetch(out string)").Leaves("one"),
            Case.Static("an untyped out holder between out int and out string", typeof(ByRef), "Fetch", Holder.Out())
                .Ambiguous("static Fetch(out Int32) and static Fetch(out String) fit equally well"),
            Case.New("a constructor's out parameter", typeof(Made), "abc", Holder.Out()).Gives("Made(string, out int)").Leaves(3),

            // Constructors.
            Case.New("short to the int constructor", typeof(Made), (short)1).Gives("Made(int)"),
            Case.New("string to the object constructor", typeof(Made), "s").Gives("Made(object)"),
            Case.New("all defaults", typeof(WithDefaults)).Gives("WithDefaults x 3"),
            Case.New("a default after a given argument", typeof(WithDefaults), "n").Gives("WithDefaults n 3"),
            Case.New("new of a struct is its default value", typeof(Point)).Gives("Point 0"),
            Case.New("a struct's constructor with an argument", typeof(Point), 2).Gives("Point 2"),
            Case.New("params in a constructor", typeof(Bag), "a", "b").Gives("Bag 2"),
            Case.New("an abstract class", typeof(Shape))
                .Missing("no instance of BinderCases.Shape can be created: it is abstract"),
            Case.New("no constructor takes an int", typeof(Bag), 1)
                .Missing("no public constructor BinderCases.Bag(Int32); candidates: BinderCases.Bag(params String[])"),
            Case.New("a double boxes to object", typeof(Made), 1.0).Gives("Made(object)"),

            // Indexers.
            Case.Index("the int indexer", new Grid(), 3).Gives("this[int] 3"),
            Case.Index("short widens to the int indexer", new Grid(), (short)4).Gives("this[int] 4"),
            Case.Index("the string indexer", new Grid(), "k").Gives("this[string]"),
            Case.Index("two indices", new Grid(), "k", 7).Gives("7"),
            Case.SetIndex("a set converts its value", new Grid(), "k", 1, 9).Gives("this[string, int] = 9"),
            Case.Index("no indexer takes a double", new Grid(), 1.0)
                .Missing("no public indexer BinderCases.Grid[Double]; candidates: this[Int32], this[String], this[String, Int32]"),
            Case.Index("a list's indexer", new List<string> { "a", "b" }, 1).Gives("b"),
            Case.Index("a dictionary's indexer", new Dictionary<string, int> { { "a", 5 } }, "a").Gives("5"),
            Case.Index("an array's element", new[] { "a", "b" }, 1).Gives("b"),
            Case.Index("an indexer only through an interface", new Hidden(), 2).Gives("IReadOnlyList.this[2]")
                .Bridge("C# needs a cast to IReadOnlyList<string>"),

            // Properties and fields.
            Case.Set("a property set converts its value", new Settable(), "Amount", 5).Gives("Amount = 5"),
            Case.Get("a field", new Settable(), "Field").Gives("field"),
            Case.Get("a property without a getter", new Settable(), "Amount")
                .Fails("MissingMemberException", "Amount on BinderCases.Settable has no public get accessor"),
            Case.Set("a property without a setter", new Settable(), "Fixed", 1)
                .Fails("MissingMemberException", "Fixed on BinderCases.Settable has no public set accessor"),
            Case.Set("a readonly field", new Settable(), "Frozen", "x")
                .Fails("MissingMemberException", "the field Frozen on BinderCases.Settable is read-only"),
            Case.Set("a value of no implicit conversion", new Settable(), "Amount", 1.5)
                .Fails("InvalidCastException", "no implicit conversion from System.Double to System.Int64, the type of Amount"),

            // C# 13's overload resolution priority.
            Case.Static("a higher priority wins over a better conversion", typeof(Priorities), "Pick", "s").Gives("Pick(object)"),

            // Accessors and operators by their metadata names.
            Case.Call("an accessor by its name", new List<string> { "a" }, "get_Item", 0).Gives("a")
                .Bridge("C# refuses accessors by name (CS0571); Java has no indexer syntax"),
            Case.Static("an operator by its name", typeof(decimal), "op_Addition", 1m, 2).Gives("3")
                .Bridge("C# refuses operators by name; Java has no operators for .NET types"),

            // Names that are not there.
            Case.Static("a missing name", typeof(Numbers), "Nope", 1, "s")
                .Missing("no public static method Nope(Int32, String) on BinderCases.Numbers"),
            Case.Get("a missing property", new Settable(), "Nope")
                .Fails("MissingMemberException", "no public property or field Nope on BinderCases.Settable"),
            Case.Get("a method is no property", new Receiver(), "Hello")
                .Fails("MissingMemberException", "no public property or field Hello on BinderCases.Receiver; of that name there is: method")
                .Bridge("C# reads a lone method as a delegate; the bridge's get reads properties and fields"),
        };
    }
}
