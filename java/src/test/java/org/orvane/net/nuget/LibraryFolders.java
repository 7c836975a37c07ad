package org.orvane.net.nuget;

import java.nio.file.Path;
import java.nio.file.Paths;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.testing.RuntimeText;

/** The folders the build restored Math.NET Numerics, Serilog, Markdig and CsvHelper into, one per runtime. */
final class LibraryFolders {
    private LibraryFolders() {}

    static NetAssembly load(String assembly) {
        String dir = System.getProperty("bexil.nuget.libraryFolders");
        if (dir == null) throw new IllegalStateException("system property bexil.nuget.libraryFolders is not set");
        Path folder = Paths.get(dir).resolve(RuntimeText.pick("mono", "dotnet"));
        return NetAssembly.loadFolder(folder, assembly);
    }
}
