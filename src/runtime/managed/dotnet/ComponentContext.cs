using System;
using System.IO;
using System.Reflection;
using System.Runtime.Loader;

namespace Bexil.Runtime
{
    // A component folder on CoreCLR: a load context of its own whose loads ask
    // the runtime's dependency resolver, which reads the component's
    // .deps.json as the host does for an application (platform assets for
    // linux-x64, native libraries under runtimes/<rid>/native included). What
    // the list does not name (the framework) comes from the default context.
    sealed class ComponentContext : AssemblyLoadContext
    {
        const string DepsSuffix = ".deps.json";

        readonly string folder;
        readonly string deps;
        readonly AssemblyDependencyResolver resolver; // null for a folder without a .deps.json
        readonly object loading = new object();

        internal ComponentContext(string folder, string deps) : base("bexil " + folder)
        {
            this.folder = folder;
            this.deps = deps;
            // The resolver takes the component's assembly and reads the list of its name beside it.
            if (deps.Length > 0)
            {
                string name = Path.GetFileName(deps);
                string component = Path.Combine(Path.GetDirectoryName(deps),
                                                name.Substring(0, name.Length - DepsSuffix.Length) + ".dll");
                resolver = new AssemblyDependencyResolver(component);
            }
        }

        internal string Describe()
        {
            return resolver == null ? "no .deps.json, each file loads as by loadFile"
                                    : "load context of its own, resolving from " + deps;
        }

        // The folder's assembly at path, loaded once into this context: the
        // file the list gives for its name (a platform build under runtimes/
        // rather than the portable one in the root), else path itself.
        internal Assembly LoadMain(string path)
        {
            if (resolver == null) return Ops.LoadFile(path);
            string file = resolver.ResolveAssemblyToPath(AssemblyName.GetAssemblyName(path)) ?? path;
            if (ComponentFolders.TraceResolve && file != path)
                ComponentFolders.Line("resolve", "context of " + folder + " loads " + Path.GetFileName(path) + " from "
                                                 + file + ", as " + Path.GetFileName(deps) + " lists it");
            lock (loading)
            {
                foreach (Assembly a in Assemblies)
                    if (string.Equals(a.Location, file, StringComparison.Ordinal)) return a;
                return LoadFromAssemblyPath(file);
            }
        }

        // No component folder is probed outside its context here.
        internal static Assembly ProbeFolders(string name) { return null; }

        protected override Assembly Load(AssemblyName name)
        {
            string path = resolver.ResolveAssemblyToPath(name);
            if (ComponentFolders.TraceResolve)
                ComponentFolders.Line("resolve", "context of " + folder + " asks for " + name.FullName + ": "
                                                 + (path ?? "not in " + Path.GetFileName(deps) + ", from the default context"));
            return path == null ? null : LoadFromAssemblyPath(path);
        }

        protected override IntPtr LoadUnmanagedDll(string name)
        {
            string path = resolver.ResolveUnmanagedDllToPath(name);
            if (ComponentFolders.TraceResolve)
                ComponentFolders.Line("resolve", "context of " + folder + " asks for native library " + name + ": "
                                                 + (path ?? "not in " + Path.GetFileName(deps) + ", the runtime's own search"));
            return path == null ? IntPtr.Zero : LoadUnmanagedDllFromPath(path);
        }
    }
}
