#include "boundary/arguments.h"

#include <array>
#include <atomic>
#include <unordered_map>

#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "boundary/type_resolver.h"

namespace {

struct TypeRow {
    std::u16string_view javaName;
    std::u16string_view dotNetName;
};

// The Java-to-.NET type-name table: eleven rows, Float mapping to Double.
constexpr std::array<TypeRow, 11> TYPE_ROWS{{
    {u"java.lang.String", u"System.String"},   {u"java.lang.Integer", u"System.Int32"},
    {u"java.lang.Double", u"System.Double"},   {u"java.lang.Character", u"System.Char"},
    {u"java.lang.Byte", u"System.Byte"},       {u"java.lang.Boolean", u"System.Boolean"},
    {u"java.lang.Float", u"System.Double"},    {u"java.lang.Long", u"System.Int64"},
    {u"java.lang.Short", u"System.Int16"},     {u"java.math.BigDecimal", u"System.Decimal"},
    {u"java.util.Date", u"System.DateTime"},
}};

} // namespace

namespace org::orvane::net {

const TypeResolver::Table& TypeResolver::getHashtable() {
    static const Table* table = [] {
        auto* t = new Table();
        for (const TypeRow& row : TYPE_ROWS) t->emplace(row.javaName, std::u16string(row.dotNetName));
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

// The Type of a .NET type name of the table. All of them are looked up on
// the first use and kept for the process; later uses take no lock.
const rt::Ref& typeFor(const std::u16string& dotNetName) {
    static const auto* types = [] {
        auto* m = new std::unordered_map<std::u16string, rt::Ref>();
        for (const TypeRow& row : TYPE_ROWS) {
            std::u16string name(row.dotNetName);
            if (m->find(name) == m->end()) m->emplace(name, rt::typeGetType(rt::newString(name)));
        }
        return m;
    }();
    return types->at(dotNetName);
}

bool isJavaString(JNIEnv* env, jobject value) {
    // java.lang.String is a bootstrap class: a global reference stays valid.
    static std::atomic<jclass> stringClass{nullptr};
    jclass cls = stringClass.load(std::memory_order_acquire);
    if (cls == nullptr) {
        jclass local;
        {
            rt::HostScope java; // FindClass runs Java code
            local = env->FindClass("java/lang/String");
        }
        if (local == nullptr) throw JavaPending();
        cls = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (cls == nullptr) throw JavaPending();
        jclass expected = nullptr;
        if (!stringClass.compare_exchange_strong(expected, cls)) {
            env->DeleteGlobalRef(cls); // another thread was first
            cls = expected;
        }
    }
    return env->IsInstanceOf(value, cls);
}

} // namespace

const std::u16string* getDotNETType(std::u16string_view javaTypeName) {
    static const TypeResolver* tr = new TypeResolver();
    return tr->getDotNetEquivalent(javaTypeName);
}

std::vector<std::u16string> extractJStringArray(JNIEnv* env, jobjectArray jarr, const char* parameter) {
    const jsize n = env->GetArrayLength(jarr);
    std::vector<std::u16string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(readElement(env, jarr, i, parameter));
        out.push_back(javaText(env, s));
        env->DeleteLocalRef(s);
    }
    return out;
}

rt::Ref extractJarray(JNIEnv* env, jobjectArray jarr, const char* parameter) {
    const jsize n = env->GetArrayLength(jarr);
    rt::Ref out = rt::newObjectArray(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        jobject element = readElement(env, jarr, i, parameter);
        rt::Ref value = extractObject(env, element);
        env->DeleteLocalRef(element);
        rt::arraySet(out, static_cast<std::size_t>(i), value);
    }
    return out;
}

rt::Ref decodeValue(JNIEnv* env, std::u16string_view javaTypeName, jobject value) {
    if (javaTypeName == WRAPPER_TYPE_NAME) return extractObject(env, value);
    const std::u16string* dotNetName = getDotNETType(javaTypeName);
    // A value that is not a Java string has no text: refuse it rather than
    // hand a non-string to GetStringUTFChars.
    if (!isJavaString(env, value)) {
        rt::raise(rt::newArgumentError(std::u16string(u"a value typed ") + std::u16string(javaTypeName) +
                                       u" must be passed as a java.lang.String"));
    }
    std::u16string text = javaText(env, static_cast<jstring>(value));
    if (text == NULL_MARKER) return rt::Ref();
    if (dotNetName == nullptr) rt::raise(rt::nullRecordError()); // no entry: N is null
    rt::Ref s = rt::newString(text);
    if (*dotNetName == u"System.DateTime") return rt::parseDate(s);
    return rt::changeType(s, typeFor(*dotNetName));
}

rt::Ref extractParameterArray(JNIEnv* env, jobjectArray jarr, const char* parameter,
                              const std::vector<std::u16string>& types) {
    const jsize n = env->GetArrayLength(jarr);
    rt::Ref out = rt::newObjectArray(static_cast<std::size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= types.size()) rt::raise(rt::newIndexOutOfRange());
        jobject element = readElement(env, jarr, i, parameter);
        rt::Ref value = decodeValue(env, types[static_cast<std::size_t>(i)], element);
        env->DeleteLocalRef(element);
        rt::arraySet(out, static_cast<std::size_t>(i), value);
    }
    return out;
}

} // namespace bexil::boundary
