// Build tool: writes the C# entry shims of the CoreCLR backend from the
// operations table and the primitives table. For each line, one
// [UnmanagedCallersOnly] method, its parameters named as the table names
// them, that turns GC handles into the managed method's own parameter
// types, calls Ops.<Name> (or Primitives.<Name>), hands the result back as
// a new GC handle and any exception through the error slot, so that none
// escapes into native code; then the code that fills the native
// function-pointer tables in table order, and a check of every called
// method's real result, parameter types and parameter names, run at start-up.
//
//   generate_entries OUTPUT.cs
#include <cstdio>
#include <string>

#include "runtime/dotnet/primitives_table.h"
#include "runtime/generated_file.h"
#include "runtime/operations_table.h"

namespace {

using bexil::rt::net::Kind;
using bexil::rt::net::OperationInfo;

// The type of a value as the shim passes it across.
std::string abiType(Kind k) {
    switch (k) {
    case Kind::Object:
    case Kind::Handle:
    case Kind::Memory:
        return "IntPtr";
    case Kind::Slots:
        return "ArgumentSlot*";
    case Kind::Facts:
        return "int*";
    case Kind::Int32:
    case Kind::Flag:
        return "int";
    case Kind::Chars:
    case Kind::CharBuffer:
        return "char*";
    case Kind::Void:
        return "void";
    }
    return "?";
}

// The C# spelling of a managed type named as the runtime names it.
std::string csharpType(const char* fullName) {
    std::string name = fullName;
    return name == "System.Void" ? "void" : name;
}

std::string argument(Kind k, const char* type, const std::string& name) {
    return k == Kind::Object ? "Handles.In<" + csharpType(type) + ">(" + name + ")" : name;
}

void writeShim(std::FILE* out, const char* prefix, const char* owner, const OperationInfo& op) {
    const auto& sig = op.signature;
    std::string params;
    std::string args;
    for (std::size_t i = 0; i < sig.paramCount; ++i) {
        params += abiType(sig.paramKinds[i]) + " " + sig.paramName(i) + ", ";
        if (i) args += ", ";
        args += argument(sig.paramKinds[i], sig.params[i], sig.paramName(i));
    }
    std::string call = std::string(owner) + "." + op.managedName + "(" + args + ")";
    std::string body;
    std::string failed;
    switch (sig.resultKind) {
    case Kind::Void:
        body = call + ";";
        failed = "";
        break;
    case Kind::Object:
        body = "return Handles.Out(" + call + ");";
        failed = " return IntPtr.Zero;";
        break;
    case Kind::Handle:
        body = "return " + call + ";";
        failed = " return IntPtr.Zero;";
        break;
    default:
        body = "return " + call + ";";
        failed = " return 0;";
        break;
    }
    std::fprintf(out,
                 "        [UnmanagedCallersOnly]\n"
                 "        static %s %s%s(%sIntPtr* errorSlot)\n"
                 "        {\n"
                 "            try { %s }\n"
                 "            catch (Exception e) { *errorSlot = Handles.Error(e);%s }\n"
                 "        }\n\n",
                 abiType(sig.resultKind).c_str(), prefix, op.managedName, params.c_str(), body.c_str(),
                 failed.c_str());
}

std::string pointerType(const OperationInfo& op) {
    std::string t = "delegate* unmanaged<";
    for (std::size_t i = 0; i < op.signature.paramCount; ++i) t += abiType(op.signature.paramKinds[i]) + ", ";
    return t + "IntPtr*, " + abiType(op.signature.resultKind) + ">";
}

template <std::size_t N>
void writeFill(std::FILE* out, const char* name, const char* prefix, const OperationInfo (&table)[N]) {
    std::fprintf(out, "        internal const int %sCount = %zu;\n\n", name, N);
    std::fprintf(out, "        internal static void Fill%s(IntPtr* table)\n        {\n", name);
    for (std::size_t i = 0; i < N; ++i)
        std::fprintf(out, "            table[%zu] = (IntPtr)(%s)&%s%s;\n", i, pointerType(table[i]).c_str(), prefix,
                     table[i].managedName);
    std::fprintf(out, "        }\n\n");
}

template <std::size_t N>
void writeChecks(std::FILE* out, const char* owner, const OperationInfo (&table)[N]) {
    for (const OperationInfo& op : table) {
        std::string types;
        std::string names;
        for (std::size_t i = 0; i < op.signature.paramCount; ++i) {
            types += std::string(i ? ", " : "") + "typeof(" + csharpType(op.signature.params[i]) + ")";
            names += std::string(i ? ", " : "") + "\"" + op.signature.paramName(i) + "\"";
        }
        std::fprintf(out,
                     "            if ((m = Handles.CheckSignature(typeof(%s), \"%s\", typeof(%s), new Type[] { %s },\n"
                     "                                            new string[] { %s })) != null) return m;\n",
                     owner, op.managedName, csharpType(op.signature.result).c_str(), types.c_str(), names.c_str());
    }
}

void write(std::FILE* out) {
    std::fprintf(out,
                 "// Generated by generate_entries from src/runtime/operations_table.h and\n"
                 "// src/runtime/dotnet/primitives_table.h; do not edit.\n"
                 "using System;\n"
                 "using System.Runtime.InteropServices;\n\n"
                 "namespace Bexil.Runtime\n{\n"
                 "    unsafe static class Entries\n    {\n");
    for (const OperationInfo& op : bexil::rt::net::OPERATIONS) writeShim(out, "Op_", "Ops", op);
    for (const OperationInfo& op : bexil::rt::net::PRIMITIVES) writeShim(out, "Prim_", "Primitives", op);
    writeFill(out, "Operations", "Op_", bexil::rt::net::OPERATIONS);
    writeFill(out, "Primitives", "Prim_", bexil::rt::net::PRIMITIVES);
    std::fprintf(out,
                 "        // The first method whose real signature differs from its table line, or null.\n"
                 "        internal static string CheckSignatures()\n        {\n            string m;\n");
    writeChecks(out, "Ops", bexil::rt::net::OPERATIONS);
    writeChecks(out, "Primitives", bexil::rt::net::PRIMITIVES);
    std::fprintf(out, "            return null;\n        }\n    }\n}\n");
}

} // namespace

int main(int argc, char** argv) { return bexil::generated::writeFile(argc, argv, "generate_entries", write); }
