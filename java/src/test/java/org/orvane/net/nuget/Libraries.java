package org.orvane.net.nuget;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;

/** The NuGet libraries that the build restores, and the culture their texts are read under. */
final class Libraries {
    private Libraries() {}

    /** Newtonsoft.Json as built for .NET Framework 4.5. */
    static NetAssembly newtonsoftJson() {
        return NetAssembly.loadFile(restored("bexil.nuget.newtonsoftJson"));
    }

    /** Humanizer as built for netstandard2.0. */
    static NetAssembly humanizer() {
        return NetAssembly.loadFile(restored("bexil.nuget.humanizer"));
    }

    private static Path restored(String property) {
        String path = System.getProperty(property);
        if (path == null) throw new IllegalStateException("system property " + property + " is not set");
        Path file = Paths.get(path);
        if (!Files.exists(file)) throw new IllegalStateException("not restored by the build: " + file);
        return file;
    }

    /**
     * Sets the calling thread's .NET culture and UI culture (what the libraries
     * format and pick their language by); returns the previous culture's name.
     */
    static String useCulture(String name) {
        try (NetAssembly core = NetAssembly.coreLibrary();
                NetObject thread = core.type("System.Threading.Thread").get("CurrentThread");
                NetObject previous = thread.get("CurrentCulture");
                NetObject culture = core.type("System.Globalization.CultureInfo").newInstance(name)) {
            thread.set("CurrentCulture", culture);
            thread.set("CurrentUICulture", culture);
            return previous.get(String.class, "Name");
        }
    }
}
