// The runtime operations over Mono: each passes its arguments' targets to
// the thunk of the managed operation of the same name and owns the result.
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <new>

#include "runtime/mono/mono_host.h"

namespace bexil::rt {

using namespace mono;

namespace {

const Thunks& T() { return host().thunks; }

// Calls a thunk returning an object; the last argument is the exception slot.
template <typename Fn, typename... A>
Ref callObj(Fn fn, A... args) {
    O ex = nullptr;
    O r = fn(args..., &ex);
    return result(r, ex);
}

template <typename Fn, typename... A>
int32_t callInt(Fn fn, A... args) {
    O ex = nullptr;
    int32_t r = fn(args..., &ex);
    check(ex);
    return r;
}

template <typename Fn, typename... A>
void callVoid(Fn fn, A... args) {
    O ex = nullptr;
    fn(args..., &ex);
    check(ex);
}

std::u16string stringOf(O str) {
    if (!str) return {};
    MonoString* s = reinterpret_cast<MonoString*>(str);
    const char16_t* chars = reinterpret_cast<const char16_t*>(mono_string_chars(s));
    return std::u16string(chars, static_cast<std::size_t>(mono_string_length(s)));
}

std::u16string stringResult(O (*fn)(O, Ex), const Ref& arg) {
    O ex = nullptr;
    O r = fn(raw(arg), &ex);
    check(ex);
    return stringOf(r);
}

MonoArray* array(const Ref& a) { return reinterpret_cast<MonoArray*>(raw(a)); }

} // namespace

// Text
Ref newString(std::u16string_view text) {
    MonoString* s = mono_string_new_utf16(host().domain, reinterpret_cast<const mono_unichar2*>(text.data()),
                                          static_cast<int32_t>(text.size()));
    if (!s) throw std::bad_alloc();
    return own(reinterpret_cast<O>(s));
}
std::u16string toUtf16(const Ref& str) { return stringOf(raw(str)); }
int indexOf(const Ref& str, const Ref& what) { return callInt(T().IndexOf, raw(str), raw(what)); }
Ref substring(const Ref& str, int start, int length) {
    return callObj(T().Substring, raw(str), start, length);
}

// Arrays
Ref newObjectArray(std::size_t length) { return callObj(T().NewObjectArray, static_cast<int32_t>(length)); }
Ref newTypeArray(std::size_t length) { return callObj(T().NewTypeArray, static_cast<int32_t>(length)); }
Ref argumentTypes(const Ref& args) { return callObj(T().ArgumentTypes, raw(args)); }
std::size_t arrayLength(const Ref& a) { return mono_array_length(array(a)); }
Ref arrayGet(const Ref& a, std::size_t index) { return own(mono_array_get(array(a), O, index)); }
void arraySet(const Ref& a, std::size_t index, const Ref& value) {
    MonoArray* arr = array(a);
    O v = raw(value);
    mono_array_setref(arr, index, v);
}

// Errors
std::u16string exceptionToString(const Ref& e) { return stringResult(T().ExceptionToString, e); }
std::u16string exceptionMessage(const Ref& e) { return stringResult(T().ExceptionMessage, e); }
Ref newInvalidOperation(std::u16string_view m) { return callObj(T().NewInvalidOperation, raw(newString(m))); }
Ref newObjectDisposed(std::u16string_view m) { return callObj(T().NewObjectDisposed, raw(newString(m))); }
Ref newArgumentError(std::u16string_view m) { return callObj(T().NewArgumentError, raw(newString(m))); }
Ref newOutOfMemory(std::u16string_view m) { return callObj(T().NewOutOfMemory, raw(newString(m))); }
Ref newIndexOutOfRange() { return callObj(T().NewIndexOutOfRange); }
Ref nullRecordError() { return callObj(T().NullRecordError); }
void raise(Ref exception) { throw ManagedError(std::move(exception)); }
bool isAmbiguousMatch(const Ref& e) { return callInt(T().IsAmbiguousMatch, raw(e)) != 0; }

// Objects
Ref getType(const Ref& o) { return callObj(T().GetType, raw(o)); }
Ref toString(const Ref& o) { return callObj(T().ToStringOf, raw(o)); }
Ref typeFullName(const Ref& t) { return callObj(T().TypeFullName, raw(t)); }
Ref memberName(const Ref& m) { return callObj(T().MemberName, raw(m)); }
Ref asString(const Ref& o) { return callObj(T().AsString, raw(o)); }
bool isString(const Ref& o) { return callInt(T().IsString, raw(o)) != 0; }

// Loading and the domain
Ref loadFile(const Ref& p) { return callObj(T().LoadFile, raw(p)); }
Ref load(const Ref& n) { return callObj(T().Load, raw(n)); }
Ref asAssembly(const Ref& o) { return callObj(T().AsAssembly, raw(o)); }
Ref assemblyGetType(const Ref& a, const Ref& n) { return callObj(T().AssemblyGetType, raw(a), raw(n)); }
Ref assemblyFullName(const Ref& a) { return callObj(T().AssemblyFullName, raw(a)); }
Ref assemblyFilePaths(const Ref& a) { return callObj(T().AssemblyFilePaths, raw(a)); }
Ref domainAssemblies() { return callObj(T().DomainAssemblies); }
Ref resolveEventName(const Ref& args) { return callObj(T().ResolveEventName, raw(args)); }
void addAssemblyResolveHandler() { callVoid(T().AddAssemblyResolveHandler); }

// Activation
Ref createInstanceByName(const Ref& a, const Ref& t) { return callObj(T().CreateInstanceByName, raw(a), raw(t)); }
Ref createInstance(const Ref& t, const Ref& args) { return callObj(T().CreateInstance, raw(t), raw(args)); }

// Types and members
Ref typeGetType(const Ref& n) { return callObj(T().TypeGetType, raw(n)); }
Ref getMethodByTypes(const Ref& t, const Ref& n, const Ref& types) {
    return callObj(T().GetMethodByTypes, raw(t), raw(n), raw(types));
}
Ref getMethodWithDefaults(const Ref& t, const Ref& n, const Ref& types) {
    return callObj(T().GetMethodWithDefaults, raw(t), raw(n), raw(types));
}
Ref withDefaults(const Ref& m, const Ref& args) { return callObj(T().WithDefaults, raw(m), raw(args)); }
Ref getMethodByName(const Ref& t, const Ref& n) { return callObj(T().GetMethodByName, raw(t), raw(n)); }
int parameterCount(const Ref& m) { return callInt(T().ParameterCount, raw(m)); }
Ref returnType(const Ref& m) { return callObj(T().ReturnType, raw(m)); }
Ref invoke(const Ref& m, const Ref& target, const Ref& args) {
    return callObj(T().Invoke, raw(m), raw(target), raw(args));
}
Ref getProperty(const Ref& t, const Ref& n) { return callObj(T().GetProperty, raw(t), raw(n)); }
Ref getPropertyTyped(const Ref& t, const Ref& n, const Ref& r) {
    return callObj(T().GetPropertyTyped, raw(t), raw(n), raw(r));
}
int indexParameterCount(const Ref& p) { return callInt(T().IndexParameterCount, raw(p)); }
Ref getValue(const Ref& p, const Ref& target) { return callObj(T().GetValue, raw(p), raw(target)); }
void setValue(const Ref& p, const Ref& target, const Ref& v) {
    callVoid(T().SetValue, raw(p), raw(target), raw(v));
}

// Conversion
Ref changeType(const Ref& text, const Ref& type) { return callObj(T().ChangeType, raw(text), raw(type)); }
Ref parseDate(const Ref& text) { return callObj(T().ParseDate, raw(text)); }
Ref asDateTime(const Ref& o) { return callObj(T().AsDateTime, raw(o)); }
Ref dateToString(const Ref& d, const Ref& f) { return callObj(T().DateToString, raw(d), raw(f)); }

// Files and console
bool fileExists(const Ref& p) { return callInt(T().FileExists, raw(p)) != 0; }
Ref getDirectoryName(const Ref& p) { return callObj(T().GetDirectoryName, raw(p)); }
void consoleWriteLine(const Ref& text) { callVoid(T().ConsoleWriteLine, raw(text)); }

// Result holder
Ref newHelper() { return callObj(T().NewHelper); }
Ref asHelper(const Ref& o) { return callObj(T().AsHelper, raw(o)); }
void helperSetType(const Ref& h, const Ref& t) { callVoid(T().HelperSetType, raw(h), raw(t)); }
void helperSetValue(const Ref& h, const Ref& v) { callVoid(T().HelperSetValue, raw(h), raw(v)); }

} // namespace bexil::rt
