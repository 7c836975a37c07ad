using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Text;

namespace Bexil.Runtime
{
    // A component folder on Mono, which has one load context and reads no
    // .deps.json. When the domain's resolve event asks for an assembly, the
    // platform folders of linux-x64 (runtimes/<rid>/lib/<tfm>, for a
    // framework Mono runs) are probed before the native search, which finds
    // the root's files beside the loaded ones; so a platform build wins over
    // the portable one. Each native library under runtimes/<rid>/native is
    // mapped, for the names a DllImport can give it, in Mono's global map of
    // native library names to files.
    sealed class ComponentContext
    {
        // The runtime identifiers whose assets run on linux-x64, most specific first.
        static readonly string[] Rids = { "linux-x64", "linux", "unix" };

        // The frameworks whose builds Mono runs, in the order the jar's restore prefers them.
        static readonly string[] Frameworks = {
            "netstandard2.0", "net48", "net472", "net471", "net47", "net462", "net461", "net46", "net452",
            "net451", "net45", "net403", "net40", "netstandard1.6", "netstandard1.5", "netstandard1.4",
            "netstandard1.3", "netstandard1.2", "netstandard1.1", "netstandard1.0"
        };

        // Every folder's platform folders, in load order, for the resolve event.
        static readonly List<ComponentContext> Probed = new List<ComponentContext>();

        readonly string folder;
        readonly List<string> probes = new List<string>();
        readonly List<string> mapped = new List<string>();

        internal ComponentContext(string folder, string deps)
        {
            this.folder = folder;
            foreach (string rid in Rids)
            {
                string lib = Path.Combine(folder, "runtimes", rid, "lib");
                foreach (string tfm in Frameworks)
                {
                    string dir = Path.Combine(lib, tfm);
                    if (Directory.Exists(dir))
                    {
                        probes.Add(dir);
                        break; // one framework per identifier: the build a .NET host would pick
                    }
                }
            }
            var names = new HashSet<string>(StringComparer.Ordinal);
            foreach (string rid in Rids)
            {
                string native = Path.Combine(folder, "runtimes", rid, "native");
                if (!Directory.Exists(native)) continue;
                string[] files = Directory.GetFiles(native);
                Array.Sort(files, StringComparer.Ordinal);
                foreach (string file in files)
                    foreach (string name in ImportNames(Path.GetFileName(file)))
                        if (names.Add(name)) // a more specific identifier's file wins
                        {
                            NativeHost.MapNativeLibrary(name, file);
                            mapped.Add(name + " -> " + file);
                        }
            }
            if (probes.Count > 0)
                lock (Probed) Probed.Add(this);
        }

        internal string Describe()
        {
            var b = new StringBuilder("probes ");
            foreach (string p in probes) b.Append(p).Append(", then ");
            b.Append("its root");
            b.Append(mapped.Count == 0 ? "; no native library under runtimes/" : "; native libraries mapped: ");
            for (int i = 0; i < mapped.Count; i++) b.Append(i == 0 ? "" : ", ").Append(mapped[i]);
            return b.ToString();
        }

        // The folder's assembly at path: its platform build under runtimes/ if
        // there is one, as a reference to it would find, else path itself.
        internal Assembly LoadMain(string path)
        {
            string name = Path.GetFileName(path);
            foreach (string dir in probes)
            {
                string candidate = Path.Combine(dir, name);
                if (!File.Exists(candidate)) continue;
                if (ComponentFolders.TraceResolve)
                    ComponentFolders.Line("resolve", "component folder " + folder + " loads " + name + " from " + candidate
                                                     + ", its platform build");
                return Ops.LoadFile(candidate);
            }
            return Ops.LoadFile(path);
        }

        // The names a DllImport may give a native file: "libe_sqlite3.so" is
        // "e_sqlite3", "libe_sqlite3" or its own name ("libfoo.so.1" also
        // "libfoo.so"); a file that is no shared library ("e_sqlite3.a") has none.
        static IEnumerable<string> ImportNames(string file)
        {
            int so = file.IndexOf(".so", StringComparison.Ordinal);
            if (so <= 0 || (so + 3 < file.Length && file[so + 3] != '.')) yield break;
            string stem = file.Substring(0, so);
            yield return file;
            if (so + 3 < file.Length) yield return stem + ".so"; // "libfoo.so" for "libfoo.so.1"
            yield return stem;
            if (stem.StartsWith("lib", StringComparison.Ordinal) && stem.Length > 3) yield return stem.Substring(3);
        }

        // An assembly that the resolve event asks for, from the platform folders
        // of the component folders loaded so far; null when none has it.
        internal static Assembly ProbeFolders(string name)
        {
            ComponentContext[] contexts;
            lock (Probed)
            {
                if (Probed.Count == 0) return null;
                contexts = Probed.ToArray();
            }
            // A name without a comma is left to the native search, which refuses it.
            int comma = name.IndexOf(',');
            if (comma < 0) return null;
            string simple = name.Substring(0, comma);
            if (simple.Length == 0 || simple.IndexOfAny(new[] { '/', '\\', ':', '\0' }) >= 0 || simple.Contains(".."))
                return null;
            foreach (ComponentContext c in contexts)
                foreach (string dir in c.probes)
                {
                    string candidate = Path.Combine(dir, simple + ".dll");
                    bool exists = File.Exists(candidate);
                    if (ComponentFolders.TraceResolve)
                        ComponentFolders.Line("resolve", "component folder " + c.folder + " for " + name + ": tried "
                                                         + candidate + (exists ? ": found, loading it" : ": no such file"));
                    if (exists) return Ops.LoadFile(candidate);
                }
            return null;
        }
    }
}
