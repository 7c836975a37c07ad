using System;
using System.Collections.Generic;
using System.Linq.Expressions;
using System.Reflection;
using System.Runtime.CompilerServices;
using BinderCases.Table;
using Microsoft.CSharp.RuntimeBinder;
using CSharpBinder = Microsoft.CSharp.RuntimeBinder.Binder;

// One case of the binder's table as C#'s `dynamic` makes it: a call site
// of Microsoft.CSharp's binder with every argument dynamic (its run-time
// type counts), holders by ref or out, the receiver of a named interface
// by that static type, a static call or creation on the type itself.
static class DlrCases
{
    // What differs from the table's expectation, or null.
    internal static string Check(Case c)
    {
        object[] args = c.FreshArgs();
        string answer;
        try
        {
            answer = Call(c, args);
        }
        catch (TargetInvocationException e)
        {
            Exception inner = e.InnerException;
            if (inner is RuntimeBinderException) return c.Error != null ? null : "refused: " + inner.Message;
            return "failed: " + inner.GetType().Name + ": " + inner.Message;
        }
        catch (RuntimeBinderException e)
        {
            return c.Error != null ? null : "refused: " + e.Message;
        }
        catch (Exception e)
        {
            return "failed: " + e.GetType().Name + ": " + e.Message;
        }
        if (c.Error != null) return "answered \"" + answer + "\" where C# refuses";
        if (answer != c.Expected) return "answered \"" + answer + "\"";
        int k = 0;
        foreach (object a in args)
        {
            var h = a as Holder;
            if (h == null) continue;
            if (c.After == null || !Equals(h.Value, c.After[k])) return "left " + h.Value + " in a holder";
            k++;
        }
        return null;
    }

    static string Call(Case c, object[] args)
    {
        var infos = new List<CSharpArgumentInfo>();
        var parameters = new List<Type> { typeof(CallSite) };
        var values = new List<object>();
        bool onType = c.Kind == CallKind.Static || c.Kind == CallKind.New;
        if (onType)
        {
            infos.Add(CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.IsStaticType | CSharpArgumentInfoFlags.UseCompileTimeType, null));
            parameters.Add(typeof(Type));
            values.Add(c.Type);
        }
        else
        {
            bool named = c.Type != c.Receiver.GetType();
            infos.Add(CSharpArgumentInfo.Create(named ? CSharpArgumentInfoFlags.UseCompileTimeType : CSharpArgumentInfoFlags.None, null));
            parameters.Add(named ? c.Type : typeof(object));
            values.Add(c.Receiver);
        }
        foreach (object a in args)
        {
            var h = a as Holder;
            if (h == null)
            {
                infos.Add(CSharpArgumentInfo.Create(CSharpArgumentInfoFlags.None, null));
                parameters.Add(typeof(object));
                values.Add(a);
                continue;
            }
            // A typed holder is a variable of its type, as `ref int x` is to C#; an untyped one an object.
            CSharpArgumentInfoFlags flags = h.IsOut ? CSharpArgumentInfoFlags.IsOut : CSharpArgumentInfoFlags.IsRef;
            if (h.Type != null) flags |= CSharpArgumentInfoFlags.UseCompileTimeType;
            infos.Add(CSharpArgumentInfo.Create(flags, null));
            parameters.Add((h.Type ?? typeof(object)).MakeByRefType());
            values.Add(h.Value);
        }
        CallSiteBinder binder;
        Type context = typeof(DlrCases);
        switch (c.Kind)
        {
            case CallKind.Static:
            case CallKind.Method:
                binder = CSharpBinder.InvokeMember(CSharpBinderFlags.None, c.Name, c.TypeArguments, context, infos);
                break;
            case CallKind.New:
                binder = CSharpBinder.InvokeConstructor(CSharpBinderFlags.None, context, infos);
                break;
            case CallKind.IndexGet:
                binder = CSharpBinder.GetIndex(CSharpBinderFlags.None, context, infos);
                break;
            case CallKind.IndexSet:
                binder = CSharpBinder.SetIndex(CSharpBinderFlags.None, context, infos);
                break;
            case CallKind.Get:
                binder = CSharpBinder.GetMember(CSharpBinderFlags.None, c.Name, context, infos);
                break;
            case CallKind.Set:
                binder = CSharpBinder.SetMember(CSharpBinderFlags.None, c.Name, context, infos);
                break;
            default:
                throw new NotSupportedException(c.Kind.ToString());
        }
        // A creation's result is of its type, as C# has it; everything else dynamic.
        parameters.Add(c.Kind == CallKind.New ? c.Type : typeof(object));
        Type delegateType = Expression.GetDelegateType(parameters.ToArray());
        CallSite site = CallSite.Create(delegateType, binder);
        var target = (Delegate)site.GetType().GetField("Target").GetValue(site);
        values.Insert(0, site);
        object[] callArgs = values.ToArray();
        object r = target.DynamicInvoke(callArgs);
        for (int i = 0, v = 2; i < args.Length; i++, v++)
        {
            var h = args[i] as Holder;
            if (h != null) h.Value = callArgs[v];
        }
        if (c.Kind == CallKind.Set || c.Kind == CallKind.IndexSet) return c.Receiver.ToString();
        return r == null ? "null" : r.ToString();
    }
}
