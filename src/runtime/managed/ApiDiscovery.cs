using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using Bexil.Runtime.Binding;

namespace Bexil.Runtime
{
    // What a type offers a caller, for the Java side's NetType.members():
    // its public constructors, methods (operators by their metadata names,
    // accessors left out), properties, indexers, fields and events, its base
    // types' included; a property redeclared with new only as the most
    // derived declares it; and the members of its interfaces that it has
    // no public member of that name for (explicit implementations), as the
    // binder finds them. One text per member, fields apart by \u0001:
    // kind, name, "static" or "", the declaring type, the member's type (a
    // method's result, a constructor's type), the type parameters (by
    // commas), the access ("get;set;", "readonly", "const"), the parameters
    // (apart by \u0002, each name, type, "ref"/"out"/"in"/"params" or "",
    // "1" if optional, and its default, apart by \u0003), and the member as
    // C# declares it.
    static class ApiDiscovery
    {
        const char Field = '\u0001', Parameter = '\u0002', Part = '\u0003';
        const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                    BindingFlags.FlattenHierarchy;

        internal static string[] Describe(Type type)
        {
            var members = new List<KeyValuePair<string, string>>(); // sort key, text
            if (!type.IsInterface && !type.IsAbstract || type.IsValueType)
                foreach (ConstructorInfo c in type.GetConstructors(BindingFlags.Public | BindingFlags.Instance))
                    Add(members, 0, Method(c, "constructor"));
            var names = new HashSet<string>();
            foreach (MethodInfo m in Methods(type))
            {
                if (m.IsSpecialName && !m.Name.StartsWith("op_", StringComparison.Ordinal)) continue;
                names.Add(m.Name);
                Add(members, 1, Method(m, "method"));
            }
            foreach (PropertyInfo p in Properties(type))
            {
                names.Add(p.Name);
                Add(members, p.GetIndexParameters().Length > 0 ? 3 : 2, Property(p));
            }
            foreach (FieldInfo f in type.GetFields(Public))
            {
                names.Add(f.Name);
                Add(members, 4, FieldText(f));
            }
            foreach (EventInfo e in type.GetEvents(Public))
            {
                names.Add(e.Name);
                Add(members, 5, EventText(e));
            }
            if (!type.IsInterface) AddInterfaceMembers(type, names, members);
            members.Sort((a, b) => string.CompareOrdinal(a.Key, b.Key));
            var texts = new string[members.Count];
            for (int i = 0; i < texts.Length; i++) texts[i] = members[i].Value;
            return texts;
        }

        static void Add(List<KeyValuePair<string, string>> members, int order, string text)
        {
            string[] fields = text.Split(Field);
            members.Add(new KeyValuePair<string, string>(order + fields[1] + Field + fields[8], text));
        }

        // A class's own and inherited methods; an interface's own and its base interfaces'.
        static IEnumerable<MethodInfo> Methods(Type type)
        {
            foreach (MethodInfo m in type.GetMethods(Public)) yield return m;
            if (!type.IsInterface) yield break;
            foreach (Type i in type.GetInterfaces())
                foreach (MethodInfo m in i.GetMethods(BindingFlags.Public | BindingFlags.Instance)) yield return m;
        }

        // Properties by name, each as the most derived type declares it.
        static IEnumerable<PropertyInfo> Properties(Type type)
        {
            var all = new List<PropertyInfo>(type.GetProperties(Public));
            if (type.IsInterface)
                foreach (Type i in type.GetInterfaces()) all.AddRange(i.GetProperties(BindingFlags.Public | BindingFlags.Instance));
            foreach (PropertyInfo p in all)
            {
                bool hidden = false;
                foreach (PropertyInfo q in all)
                    if (q != p && q.Name == p.Name && q.GetIndexParameters().Length == p.GetIndexParameters().Length &&
                        q.DeclaringType != p.DeclaringType && p.DeclaringType.IsAssignableFrom(q.DeclaringType))
                        hidden = true;
                if (!hidden) yield return p;
            }
        }

        // The interfaces' members the class has no public member of that name for.
        static void AddInterfaceMembers(Type type, HashSet<string> names, List<KeyValuePair<string, string>> members)
        {
            var added = new HashSet<string>();
            foreach (Type i in type.GetInterfaces())
            {
                foreach (MethodInfo m in i.GetMethods())
                {
                    if (m.IsSpecialName || names.Contains(m.Name)) continue;
                    string text = Method(m, "method");
                    if (added.Add(Signature(text))) Add(members, 1, text);
                }
                foreach (PropertyInfo p in i.GetProperties())
                {
                    if (names.Contains(p.Name) && p.GetIndexParameters().Length == 0) continue;
                    if (p.GetIndexParameters().Length > 0 && HasIndexer(type)) continue;
                    string text = Property(p);
                    if (added.Add(Signature(text))) Add(members, p.GetIndexParameters().Length > 0 ? 3 : 2, text);
                }
            }
        }

        // Whether two interfaces' members are one for the caller: the same as C# declares it, apart from the interface.
        static string Signature(string text) { return text.Split(Field)[8]; }

        static bool HasIndexer(Type type)
        {
            foreach (PropertyInfo p in type.GetProperties(BindingFlags.Public | BindingFlags.Instance))
                if (p.GetIndexParameters().Length > 0) return true;
            return false;
        }

        static string Method(MethodBase m, string kind)
        {
            var info = m as MethodInfo;
            Type result = info != null ? info.ReturnType : m.DeclaringType;
            string typeParameters = "";
            if (m.IsGenericMethodDefinition)
            {
                var names = new List<string>();
                foreach (Type t in m.GetGenericArguments()) names.Add(t.Name);
                typeParameters = string.Join(",", names.ToArray());
            }
            bool isStatic = m.IsStatic && info != null;
            var declared = new StringBuilder();
            if (isStatic) declared.Append("static ");
            if (info != null) declared.Append(TypeNames.Short(result)).Append(' ').Append(m.Name);
            else declared.Append(TypeNames.Short(m.DeclaringType));
            if (typeParameters.Length > 0) declared.Append('<').Append(typeParameters.Replace(",", ", ")).Append('>');
            return Text(kind, m.Name, isStatic, m.DeclaringType, result, typeParameters, "", m.GetParameters(), declared,
                        '(', ')');
        }

        static string Property(PropertyInfo p)
        {
            MethodInfo get = p.GetGetMethod(), set = p.GetSetMethod();
            MethodInfo any = get ?? set;
            bool isStatic = any != null && any.IsStatic;
            string access = (get != null ? "get;" : "") + (set != null ? "set;" : "");
            ParameterInfo[] index = p.GetIndexParameters();
            var declared = new StringBuilder();
            if (isStatic) declared.Append("static ");
            declared.Append(TypeNames.Short(p.PropertyType)).Append(' ');
            if (index.Length > 0)
            {
                declared.Append("this");
                return Text("indexer", p.Name, isStatic, p.DeclaringType, p.PropertyType, "", access, index, declared, '[',
                            ']') ;
            }
            declared.Append(p.Name).Append(" { ").Append(access.Replace(";", "; ")).Append('}');
            return Text("property", p.Name, isStatic, p.DeclaringType, p.PropertyType, "", access, index, declared, '\0',
                        '\0');
        }

        static string FieldText(FieldInfo f)
        {
            string access = f.IsLiteral ? "const" : f.IsInitOnly ? "readonly" : "";
            var declared = new StringBuilder();
            if (f.IsLiteral) declared.Append("const ");
            else if (f.IsStatic) declared.Append("static ");
            if (f.IsInitOnly) declared.Append("readonly ");
            declared.Append(TypeNames.Short(f.FieldType)).Append(' ').Append(f.Name);
            return Text("field", f.Name, f.IsStatic, f.DeclaringType, f.FieldType, "", access, new ParameterInfo[0],
                        declared, '\0', '\0');
        }

        static string EventText(EventInfo e)
        {
            MethodInfo add = e.GetAddMethod();
            bool isStatic = add != null && add.IsStatic;
            var declared = new StringBuilder(isStatic ? "static event " : "event ");
            declared.Append(TypeNames.Short(e.EventHandlerType)).Append(' ').Append(e.Name);
            return Text("event", e.Name, isStatic, e.DeclaringType, e.EventHandlerType, "", "", new ParameterInfo[0],
                        declared, '\0', '\0');
        }

        // The member's fields; declared gets its parameters between open and close (none: no list).
        static string Text(string kind, string name, bool isStatic, Type declaring, Type type, string typeParameters,
                           string access, ParameterInfo[] parameters, StringBuilder declared, char open, char close)
        {
            var s = new StringBuilder();
            s.Append(kind).Append(Field).Append(name).Append(Field).Append(isStatic ? "static" : "").Append(Field)
             .Append(TypeNames.Full(declaring)).Append(Field).Append(TypeNames.Full(type)).Append(Field)
             .Append(typeParameters).Append(Field).Append(access).Append(Field);
            if (open != '\0') declared.Append(open);
            for (int i = 0; i < parameters.Length; i++)
            {
                ParameterInfo p = parameters[i];
                Type t = p.ParameterType;
                string modifier = t.IsByRef ? (p.IsOut ? "out" : p.IsIn ? "in" : "ref")
                                  : i == parameters.Length - 1 && Candidate.IsParamArray(p) ? "params" : "";
                if (t.IsByRef) t = t.GetElementType();
                string defaultText = p.IsOptional ? TypeNames.DefaultText(p) : "";
                if (i > 0)
                {
                    s.Append(Parameter);
                    declared.Append(", ");
                }
                s.Append(p.Name).Append(Part).Append(TypeNames.Full(t)).Append(Part).Append(modifier).Append(Part)
                 .Append(p.IsOptional ? "1" : "").Append(Part).Append(defaultText);
                if (modifier.Length > 0) declared.Append(modifier).Append(' ');
                declared.Append(TypeNames.Short(t)).Append(' ').Append(p.Name);
                if (p.IsOptional) declared.Append(" = ").Append(defaultText);
            }
            if (close != '\0') declared.Append(close);
            s.Append(Field).Append(declared);
            return s.ToString();
        }
    }
}
