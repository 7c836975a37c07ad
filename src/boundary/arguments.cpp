#include "boundary/arguments.h"

#include <unordered_map>

#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "boundary/type_resolver.h"

namespace org::orvane::net {

const TypeResolver::Table& TypeResolver::getHashtable() {
    static const Table* table = [] {
        auto* t = new Table();
        for (const bexil::boundary::TypeRow& row : bexil::boundary::TYPE_ROWS)
            t->emplace(row.javaName, std::u16string(row.dotNetName));
        return t;
    }();
    return *table;
}

const std::u16string* TypeResolver::getDotNetEquivalent(std::u16string_view javaTypeName) const {
    const Table& table = getHashtable();
    auto it = table.find(javaTypeName);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace org::orvane::net

namespace bexil::boundary {

using org::orvane::net::TypeResolver;

namespace {

// The Type of each row of the table, looked up on the first use and kept for
// the process; later uses take no lock.
const rt::Ref& typeFor(JavaType row) {
    static const auto* types = [] {
        auto* m = new std::array<rt::Ref, TYPE_ROWS.size()>();
        std::unordered_map<std::u16string_view, std::size_t> first;
        for (std::size_t i = 0; i < TYPE_ROWS.size(); ++i) {
            auto made = first.emplace(TYPE_ROWS[i].dotNetName, i);
            (*m)[i] = made.second ? rt::typeGetType(rt::newString(TYPE_ROWS[i].dotNetName)) : (*m)[made.first->second].copy();
        }
        return m;
    }();
    return (*types)[static_cast<std::size_t>(row)];
}

// Local references beyond the sixteen that JNI guarantees must be asked for.
void ensureLocalCapacity(JNIEnv* env, std::size_t held) {
    if (held > 8 && env->EnsureLocalCapacity(static_cast<jint>(held + 8)) != 0) throw JavaPending();
}

} // namespace

const std::u16string* getDotNETType(std::u16string_view javaTypeName) {
    static const TypeResolver* tr = new TypeResolver();
    return tr->getDotNetEquivalent(javaTypeName);
}

ArrayElements::ArrayElements(JNIEnv* env, jobjectArray array, const char* parameter) : env_(env) {
    const auto n = static_cast<std::size_t>(env->GetArrayLength(array));
    ensureLocalCapacity(env, n);
    elements_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) elements_.push_back(readElement(env, array, static_cast<jsize>(i), parameter));
}

ArrayElements::~ArrayElements() {
    for (std::size_t i = 0; i < elements_.size(); ++i) env_->DeleteLocalRef(elements_[i]);
}

void extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter, TypeNames& out) {
    const jsize n = env->GetArrayLength(jarr);
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(readElement(env, jarr, i, parameter));
        out.push_back(readTypeName(env, s, static_cast<std::size_t>(i)));
        env->DeleteLocalRef(s);
    }
}

rt::Ref extractJarray(JNIEnv* env, const ArrayElements& wrappers) {
    rt::Ref out = rt::newObjectArray(wrappers.size());
    for (std::size_t i = 0; i < wrappers.size(); ++i) rt::arraySet(out, i, extractObject(env, wrappers[i]));
    return out;
}

rt::Ref decodeValue(JNIEnv* env, const TypeName& type, jobject value) {
    if (type.type == JavaType::Wrapper) return extractObject(env, value);
    // A value that is not a Java string has no text: refuse it rather than
    // read it as one.
    if (!isJavaString(env, value)) {
        rt::raise(rt::newArgumentError(std::u16string(u"a value typed ") + std::u16string(type.javaName()) +
                                       u" must be passed as a java.lang.String"));
    }
    JavaChars text(env, static_cast<jstring>(value));
    if (text.view() == NULL_MARKER) return rt::Ref();
    if (!isRow(type.type)) rt::raise(rt::nullRecordError()); // no entry: N is null
    rt::Ref s = rt::newString(text.view());
    if (type.type == JavaType::Date) return rt::parseDate(s);
    return rt::changeType(s, typeFor(type.type));
}

rt::Ref extractParameterArray(JNIEnv* env, const ArrayElements& values, const TypeNames& types) {
    rt::Ref out = rt::newObjectArray(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= types.size()) rt::raise(rt::newIndexOutOfRange());
        rt::arraySet(out, i, decodeValue(env, types[i], values[i]));
    }
    return out;
}

} // namespace bexil::boundary
