// The runtime operations, each described once: its C++ name, the name of
// the static method of Bexil.Runtime.Ops (src/runtime/managed/RuntimeOps.cs)
// that does it, and its signature over the tags of operation_signature.h.
// From this table come the C++ declarations (operations.h), each backend's
// bindings (the Mono thunks, the CoreCLR function pointers and their C#
// entry shims), and the start-up checks of every managed method's real
// result and parameter types. Adding an operation is one line here and its
// body in Ops.
#pragma once

#include "runtime/operation_signature.h"

// X(cppName, ManagedName, Signature)
#define BEXIL_RUNTIME_OPERATIONS(X)                                               \
    /* Errors */                                                                  \
    X(exceptionToString, ExceptionToString, String(Exception))                    \
    X(exceptionMessage, ExceptionMessage, String(Exception))                      \
    X(newInvalidOperation, NewInvalidOperation, Object(String))                   \
    X(newObjectDisposed, NewObjectDisposed, Object(String))                       \
    X(newArgumentError, NewArgumentError, Object(String))                         \
    X(newOutOfMemory, NewOutOfMemory, Object(String))                             \
    X(newIndexOutOfRange, NewIndexOutOfRange, Object())                           \
    X(nullRecordError, NullRecordError, Object())                                 \
    X(isAmbiguousMatch, IsAmbiguousMatch, Flag(Exception))                        \
    /* Objects */                                                                 \
    X(getType, GetType, Type(Object))                                             \
    X(toString, ToStringOf, String(Object))                                       \
    X(typeFullName, TypeFullName, String(Type))                                   \
    X(memberName, MemberName, String(MemberInfo))                                 \
    X(asString, AsString, String(Object))                                         \
    X(isString, IsString, Flag(Object))                                           \
    /* Arrays of objects and of types */                                          \
    X(newObjectArray, NewObjectArray, ObjectArray(Int32))                         \
    X(newTypeArray, NewTypeArray, TypeArray(Int32))                               \
    X(argumentTypes, ArgumentTypes, TypeArray(ObjectArray))                       \
    /* Text */                                                                    \
    X(indexOf, IndexOf, Int32(String, String))                                    \
    X(substring, Substring, String(String, Int32, Int32))                         \
    /* Loading and the domain */                                                  \
    X(loadFile, LoadFile, Assembly(String))                                       \
    X(load, Load, Assembly(String))                                               \
    X(asAssembly, AsAssembly, Assembly(Object))                                   \
    X(assemblyGetType, AssemblyGetType, Type(Assembly, String))                   \
    X(assemblyFullName, AssemblyFullName, String(Assembly))                       \
    X(assemblyFilePaths, AssemblyFilePaths, StringArray(Assembly))                \
    X(domainAssemblies, DomainAssemblies, ObjectArray())                          \
    X(resolveEventName, ResolveEventName, String(ResolveEventArgs))               \
    X(addAssemblyResolveHandler, AddAssemblyResolveHandler, Void())               \
    /* Activation */                                                              \
    X(createInstanceByName, CreateInstanceByName, Object(String, String))         \
    X(createInstance, CreateInstance, Object(Type, ObjectArray))                  \
    /* Types and members */                                                       \
    X(typeGetType, TypeGetType, Type(String))                                     \
    X(getMethodByTypes, GetMethodByTypes, MethodInfo(Type, String, TypeArray))    \
    X(getMethodWithDefaults, GetMethodWithDefaults, MethodInfo(Type, String, TypeArray)) \
    X(withDefaults, WithDefaults, ObjectArray(MethodBase, ObjectArray))           \
    X(getMethodByName, GetMethodByName, MethodInfo(Type, String))                 \
    X(parameterCount, ParameterCount, Int32(MethodBase))                          \
    X(returnType, ReturnType, Type(MethodInfo))                                   \
    X(invoke, Invoke, Object(MethodBase, Object, ObjectArray))                    \
    X(getProperty, GetProperty, PropertyInfo(Type, String))                       \
    X(getPropertyTyped, GetPropertyTyped, PropertyInfo(Type, String, Type))       \
    X(indexParameterCount, IndexParameterCount, Int32(PropertyInfo))              \
    X(getValue, GetValue, Object(PropertyInfo, Object))                           \
    X(setValue, SetValue, Void(PropertyInfo, Object, Object))                     \
    /* Conversion under the calling thread's current culture */                   \
    X(changeType, ChangeType, Object(String, Type))                               \
    X(parseDate, ParseDate, Object(String))                                       \
    X(asDateTime, AsDateTime, Object(Object))                                     \
    X(dateToString, DateToString, String(Object, String))                         \
    /* Files and console */                                                       \
    X(fileExists, FileExists, Flag(String))                                       \
    X(getDirectoryName, GetDirectoryName, String(String))                         \
    X(consoleWriteLine, ConsoleWriteLine, Void(String))                           \
    /* The result-holder class */                                                 \
    X(asHelper, AsHelper, Object(Object))                                         \
    X(helperSetType, HelperSetType, Void(Object, String))                         \
    X(helperSetValue, HelperSetValue, Void(Object, String))                       \
    /* Whole calls (FastOps.cs): records are handle records, whose roots are */  \
    /* the slots of the root pages installed first; -1 for handle zero */         \
    X(installRootPage, InstallRootPage, Void(Int32, ObjectArray))                 \
    X(newStringInto, NewStringInto, Void(Chars, Int32, Int32))                    \
    X(newHelperInto, NewHelperInto, Void(Int32))                                  \
    X(isHelperRecord, IsHelperRecord, Flag(Int32))                                \
    X(isAssemblyRecord, IsAssemblyRecord, Flag(Int32))                            \
    X(invokeInto, InvokeInto, Void(Int32, Chars, Int32, Memory, Int32, Int32, Int32)) \
    X(staticInvokeInto, StaticInvokeInto, Int32(Int32, Chars, Int32, Chars, Int32, Memory, Int32, Int32, Int32)) \
    X(createInto, CreateInto, Void(Int32, Chars, Int32, Memory, Int32, Int32))    \
    X(propertyInto, PropertyInto, Void(Int32, Chars, Int32, Chars, Int32, Int32, Int32)) \
    X(mutateInto, MutateInto, Void(Int32, Chars, Int32, Memory))                  \
    X(invokeForStringInto, InvokeForStringInto, Int32(Int32, Chars, Int32, CharBuffer, Int32)) \
    X(takeLongText, TakeLongText, Void(CharBuffer, Int32))                        \
    /* The Java API's channel (ApiOps.cs): a frame of the caller's that */       \
    /* managed code reads and writes, the area for a result's payload */         \
    X(apiCall, ApiCall, Int32(Memory, Int32, Int32, Chars, Int32, Chars, Int32, Int32, Int32, Int32, Memory, Int32)) \
    X(apiFail, ApiFail, Int32(Exception, Memory))                                 \
    X(apiDeliver, ApiDeliver, Int32(Memory, Memory, Int32, Memory, Int32))        \
    X(apiPrepareArrays, ApiPrepareArrays, Void(Memory, Int32))                   \
    X(apiReleaseArrays, ApiReleaseArrays, Void(Memory, Int32)) \
    /* Calls from .NET into Java: the host's entries (CoreCLR's function pointers) */ \
    X(installJavaCalls, InstallJavaCalls, Void(Memory))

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
#define BEXIL_OP_INFO(cppName, ManagedName, Sig) {#ManagedName, Signature<Sig>::info()},
    BEXIL_RUNTIME_OPERATIONS(BEXIL_OP_INFO)
#undef BEXIL_OP_INFO
};

} // namespace bexil::rt::net
