// The runtime operations, each described once: its C++ name, the name of
// the static method of Bexil.Runtime.Ops that does it, and its signature
// over the tags of operation_signature.h, each parameter named as the
// managed method names it. From this table come the C++ declarations
// (operations.h), each backend's bindings (the Mono thunks, the CoreCLR
// function pointers and their generated C# entry shims, which carry the
// names), and the start-up checks of every managed method's real result,
// parameter types and parameter names. Adding an operation is one line here
// and its body in Ops.
#pragma once

#include "runtime/operation_signature.h"

// X(cppName, ManagedName, Signature)
#define BEXIL_RUNTIME_OPERATIONS(X)                                                                            \
    /* Errors, for the failure convention and the errors the library makes itself (RuntimeOps.cs) */         \
    X(exceptionToString, ExceptionToString, String(Exception error))                                          \
    X(exceptionMessage, ExceptionMessage, String(Exception error))                                            \
    X(newInvalidOperation, NewInvalidOperation, Object(String message))                                       \
    X(newObjectDisposed, NewObjectDisposed, Object(String message))                                           \
    X(newArgumentError, NewArgumentError, Object(String message))                                             \
    X(newOutOfMemory, NewOutOfMemory, Object(String message))                                                 \
    X(newIndexOutOfRange, NewIndexOutOfRange, Object())                                                       \
    X(nullRecordError, NullRecordError, Object())                                                             \
    X(getType, GetType, Type(Object o))                                                                        \
    X(typeFullName, TypeFullName, String(Type type))                                                          \
    /* The runtime's own cast errors of the result-holder and assembly checks */                             \
    X(asHelper, AsHelper, Object(Object o))                                                                    \
    X(asAssembly, AsAssembly, Assembly(Object o))                                                              \
    /* Loading, the domain and the resolve handler */                                                         \
    X(loadFile, LoadFile, Assembly(String path))                                                               \
    X(load, Load, Assembly(String name))                                                                       \
    X(assemblyFullName, AssemblyFullName, String(Assembly assembly))                                          \
    X(assemblyFilePaths, AssemblyFilePaths, StringArray(Assembly assembly))                                   \
    X(domainAssemblies, DomainAssemblies, ObjectArray())                                                      \
    X(resolveEventName, ResolveEventName, String(ResolveEventArgs args))                                      \
    X(addAssemblyResolveHandler, AddAssemblyResolveHandler, Void())                                           \
    X(indexOf, IndexOf, Int32(String s, String what))                                                         \
    X(substring, Substring, String(String s, Int32 start, Int32 length))                                      \
    X(fileExists, FileExists, Flag(String path))                                                               \
    X(getDirectoryName, GetDirectoryName, String(String path))                                                \
    X(consoleWriteLine, ConsoleWriteLine, Void(String text))                                                  \
    /* The diagnostics switch's "bind" topic, written by managed code (Diagnostics.cs) */                    \
    X(setBindTracing, SetBindTracing, Void(Flag on))                                                          \
    /* Start-up: the shared layout's facts compared (shared_layout.h) */                                     \
    X(compareSharedLayout, CompareSharedLayout, Int32(Facts facts, Int32 count, Chars marker, Int32 markerLength)) \
    /* Whole calls (WholeCalls.cs): objects are handle records, whose roots are the slots of the root */      \
    /* pages installed first (installRootPage); a result goes straight into the record that will hold */      \
    /* it; args is an array of argCount ArgumentSlots. Those that return an outcome return a */               \
    /* shared::Done, Stopped, NotAHolder or NotAnAssembly. */                                                 \
    X(installRootPage, InstallRootPage, Void(Int32 page, ObjectArray slots))                                  \
    X(newStringInto, NewStringInto, Void(Chars text, Int32 length, Int32 record))                             \
    X(newHelperInto, NewHelperInto, Void(Int32 record))                                                       \
    X(invokeInto, InvokeInto,                                                                                  \
      Int32(Int32 target, Chars name, Int32 nameLength, Slots args, Int32 argCount, Int32 result,            \
            Int32 holder))                                                                                     \
    X(staticInvokeInto, StaticInvokeInto,                                                                      \
      Int32(Int32 assembly, Chars className, Int32 classNameLength, Chars name, Int32 nameLength, Slots args,  \
            Int32 argCount, Int32 result, Int32 holder))                                                       \
    X(createInto, CreateInto,                                                                                  \
      Int32(Int32 assembly, Chars className, Int32 classNameLength, Slots args, Int32 argCount, Int32 result)) \
    X(createByNameInto, CreateByNameInto,                                                                      \
      Void(Chars libName, Int32 libNameLength, Chars className, Int32 classNameLength, Int32 result))         \
    X(createByNameWithArgsInto, CreateByNameWithArgsInto,                                                      \
      Int32(Chars libName, Int32 libNameLength, Chars className, Int32 classNameLength, Slots args,          \
            Int32 argCount, Int32 result))                                                                     \
    X(propertyInto, PropertyInto,                                                                              \
      Int32(Int32 target, Chars name, Int32 nameLength, Chars propertyType, Int32 propertyTypeLength,        \
            Int32 result, Int32 holder))                                                                       \
    X(mutateInto, MutateInto, Int32(Int32 target, Chars name, Int32 nameLength, Slots value))                 \
    X(invokeForStringInto, InvokeForStringInto,                                                                \
      Int32(Int32 target, Chars name, Int32 nameLength, CharBuffer buffer, Int32 capacity))                   \
    X(takeLongText, TakeLongText, Void(CharBuffer buffer, Int32 capacity))                                    \
    /* The Java API's channel (ApiOps.cs): a frame of the caller's that managed code reads and writes, */     \
    /* and the area for a result's payload */                                                                 \
    X(apiCall, ApiCall,                                                                                        \
      Int32(Memory frame, Int32 op, Int32 target, Chars type, Int32 typeLength, Chars name, Int32 nameLength,  \
            Int32 request, Int32 argCount, Int32 result, Memory area, Int32 capacity))                         \
    X(apiFail, ApiFail, Int32(Exception error, Memory frame))                                                 \
    X(apiDeliver, ApiDeliver, Int32(Memory frame, Memory area, Int32 capacity, Memory records, Int32 recordCount)) \
    X(apiPrepareArrays, ApiPrepareArrays, Void(Memory frame, Int32 argCount))                                 \
    X(apiReleaseArrays, ApiReleaseArrays, Void(Memory frame, Int32 argCount))                                 \
    /* Calls from .NET into Java: the host's entries (CoreCLR's function pointers) */                         \
    X(installJavaCalls, InstallJavaCalls, Void(Memory entries))

namespace bexil::rt::net {

// The operations in table order, named as in Ops.
enum class OpId : int {
#define BEXIL_OP_ID(cppName, ManagedName, Signature) ManagedName,
    BEXIL_RUNTIME_OPERATIONS(BEXIL_OP_ID)
#undef BEXIL_OP_ID
    Count
};

inline constexpr std::size_t OPERATION_COUNT = static_cast<std::size_t>(OpId::Count);

// The managed name and signature of every operation, in table order.
struct OperationInfo {
    const char* managedName;
    SignatureInfo signature;
};

inline constexpr OperationInfo OPERATIONS[] = {
#define BEXIL_OP_INFO(cppName, ManagedName, Sig) {#ManagedName, Signature<Sig>::info(#Sig)},
    BEXIL_RUNTIME_OPERATIONS(BEXIL_OP_INFO)
#undef BEXIL_OP_INFO
};

} // namespace bexil::rt::net
