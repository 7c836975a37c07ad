package org.orvane.net.api;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;

/**
 * A component folder's assembly and the {@code .deps.json} that describes
 * the folder: which list {@link NetAssembly#loadFolder} and
 * {@link NetAssembly#loadComponent} hand to the native side, checked here
 * first so that a wrong folder or list fails with what to do.
 */
final class ComponentFolder {
    static final String DEPS_SUFFIX = ".deps.json";
    /** The list of a folder that the jar's restore made. */
    static final String RESTORED_DEPS = "bexil-packages" + DEPS_SUFFIX;

    private ComponentFolder() {}

    /** Loads an assembly of a folder through the folder's context; depsJson null for a folder without one. */
    static NetAssembly load(Path assembly, Path depsJson) {
        return new NetAssembly(Calls.held(Channel.LOAD_FOLDER, 0, depsJson == null ? "" : depsJson.toString(),
                assembly.toString(), NetObject.NO_ARGUMENTS));
    }

    /**
     * The list that describes a folder for one of its assemblies: the
     * assembly's own, else that of the jar's restore, else the folder's only
     * one; null for a folder without any. Refused when the folder holds
     * several and none is the assembly's, or when the list does not name it.
     */
    static Path depsFor(Path folder, String assemblyName) {
        Path own = folder.resolve(assemblyName + DEPS_SUFFIX);
        if (Files.isRegularFile(own)) return own;
        Path restored = folder.resolve(RESTORED_DEPS);
        if (Files.isRegularFile(restored)) return checkedList(restored, assemblyName);
        List<Path> lists;
        try (Stream<Path> files = Files.list(folder)) {
            lists = files.filter(f -> f.getFileName().toString().endsWith(DEPS_SUFFIX) && Files.isRegularFile(f))
                    .sorted().collect(Collectors.toList());
        } catch (IOException e) {
            throw new IllegalArgumentException("cannot list " + folder + ": " + e.getMessage(), e);
        }
        if (lists.isEmpty()) return null;
        if (lists.size() > 1) {
            throw new IllegalArgumentException(folder + " holds the .deps.json of several components ("
                    + lists.stream().map(p -> p.getFileName().toString()).collect(Collectors.joining(", "))
                    + "): name the one " + assemblyName + " belongs to with NetAssembly.loadComponent(depsJson, \""
                    + assemblyName + "\")");
        }
        return checkedList(lists.get(0), assemblyName);
    }

    /** The list given by its path: a file named "Name.deps.json" beside Name.dll. */
    static Path checkedDeps(Path depsJson) {
        String file = depsJson.getFileName() == null ? "" : depsJson.getFileName().toString();
        if (!file.endsWith(DEPS_SUFFIX) || file.length() == DEPS_SUFFIX.length()) {
            throw new IllegalArgumentException("not a .deps.json file: " + depsJson);
        }
        if (!Files.isRegularFile(depsJson)) throw new IllegalArgumentException("no file " + depsJson);
        Path component = depsJson.resolveSibling(file.substring(0, file.length() - DEPS_SUFFIX.length()) + ".dll");
        if (!Files.isRegularFile(component)) {
            throw new IllegalArgumentException("no " + component.getFileName() + " beside " + depsJson
                    + ": a .deps.json describes the assembly of its own name in the same folder");
        }
        return depsJson;
    }

    /** The main assembly of a list: Name.dll for Name.deps.json. */
    static String componentName(Path depsJson) {
        String file = depsJson.getFileName().toString();
        return file.substring(0, file.length() - DEPS_SUFFIX.length());
    }

    /** The list, if it names the assembly among its files; refused, with what to do, if not. */
    static Path checkedList(Path depsJson, String assemblyName) {
        String text;
        try {
            text = Files.readString(depsJson, StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new IllegalArgumentException("cannot read " + depsJson + ": " + e.getMessage(), e);
        }
        // An asset is a key such as "lib/netstandard2.0/Name.dll" or, for the component itself, "Name.dll".
        Pattern asset = Pattern.compile("\"([^\"/]*/)*" + Pattern.quote(assemblyName) + "\\.dll\"\\s*:",
                Pattern.CASE_INSENSITIVE);
        if (!asset.matcher(text).find()) {
            throw new IllegalArgumentException(depsJson.getFileName() + " does not list " + assemblyName
                    + ".dll: it describes another component than the one " + assemblyName + " belongs to ("
                    + depsJson + "); load it by the .deps.json published with it, or by itself with NetAssembly.loadFile");
        }
        return depsJson;
    }
}
