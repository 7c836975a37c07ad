using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;

namespace Bexil.Runtime
{
    // Component folders: the output of dotnet publish or of the jar's restore,
    // loaded with what they hold. Each folder (with the .deps.json that
    // describes it, if any) gets one ComponentContext, made at its first load
    // and kept for the process; the backend's context resolves the folder's
    // managed and native dependencies the way its runtime can.
    static class ComponentFolders
    {
        // The load and resolve topics of the diagnostics switch, as the host passed them.
        internal static volatile bool TraceLoad, TraceResolve;

        static readonly Dictionary<string, ComponentContext> Contexts =
            new Dictionary<string, ComponentContext>(StringComparer.Ordinal);

        // Loads the assembly at assemblyPath through the context of its folder
        // and depsJson ("" for a folder without one).
        internal static Assembly Load(string assemblyPath, string depsJson)
        {
            string folder = Path.GetDirectoryName(assemblyPath);
            string key = folder + "\n" + depsJson;
            ComponentContext context;
            bool made = false;
            lock (Contexts)
            {
                if (!Contexts.TryGetValue(key, out context))
                {
                    context = new ComponentContext(folder, depsJson);
                    Contexts.Add(key, context);
                    made = true;
                }
            }
            if (made && TraceLoad) Line("load", "component folder " + folder + ": " + context.Describe());
            return context.LoadMain(assemblyPath);
        }

        internal static void Line(string topic, string text)
        {
            try
            {
                Console.Error.WriteLine("bexil[" + topic + "] " + text.Replace('\n', ' ').Replace('\r', ' '));
            }
            catch (Exception)
            {
                // standard error closed: nothing to tell
            }
        }
    }

    static partial class Ops
    {
        // A component's assembly, its dependencies resolved from its folder
        // (ComponentFolders); topics are the diagnostics topics that are on.
        public static Assembly LoadComponent(string assemblyPath, string depsJson, int topics)
        {
            ComponentFolders.TraceLoad = (topics & 1) != 0;
            ComponentFolders.TraceResolve = (topics & 2) != 0;
            return ComponentFolders.Load(assemblyPath, depsJson);
        }
    }
}
