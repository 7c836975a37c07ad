// The Java API's natives. A call reads its Java inputs first (each long
// text or array argument with one JNI copy into the thread's buffer; names
// and short texts the Java side wrote into its frame need none), then makes
// one managed call inside one call scope, then makes the Java object of a
// long text or array result: JNI work never runs inside the call, where a
// managed collection would wait for it. Primitives cross as bits in the
// caller's frame, held objects by handle (the Java side keeps them live for
// the call), a short text result in the frame. A held result goes straight
// into the slot of a record issued before the call; a result's payload
// larger than the thread's buffer, an array of held objects and every
// failure take a second managed call inside the same scope (ApiDeliver),
// with room and records enough.
#include "boundary/api_channel.h"

#include "org_orvane_net_api_Channel.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boundary/api_frame.h"
#include "boundary/api_payloads.h"
#include "boundary/api_staging.h"
#include "boundary/guard.h"
#include "boundary/handles.h"
#include "boundary/java_errors.h"
#include "boundary/text.h"
#include "common/diagnostics.h"
#include "common/inline_vector.h"
#include "loading/assembly_loading.h"
#include "runtime/runtime.h"

namespace bexil::boundary {

namespace {

using namespace api;

const char16_t* charsOf(std::u16string_view text) {
    static const char16_t none = 0;
    return text.empty() ? &none : text.data();
}

int32_t lengthOf(std::u16string_view text) { return static_cast<int32_t>(text.size()); }

// The managed part of one call, and what it leaves for the Java side.
class ChannelCall {
public:
    ChannelCall(Frame* f, int32_t op, int32_t request, int32_t argCount, jlong target, std::u16string_view type,
                std::u16string_view member, Staging& staging)
        : f_(f), op_(op), request_(request), argCount_(argCount), target_(target), type_(type), member_(member),
          staging_(staging) {}

    // Inside the call: the records of the handles, the managed call, and
    // what follows it. The Java side keeps every handle it passes live for
    // the call (NetObject's use count), so none needs a hold here.
    void run() {
        if (status_ == status::Done) call();
        if (status_ != status::Done) {
            deliver();
        } else if (result_ && !fallback_) {
            f_->result.bits = result_->publish();
        }
        f_->status = status_;
    }

    // Inside a call of its own, before run: the large arrays made and
    // pinned for the direct copy. False when that failed (run then delivers
    // the failure).
    bool prepareArrays() {
        try {
            rt::apiPrepareArrays(f_, argCount_);
            return true;
        } catch (const rt::ManagedError& e) {
            f_->prepared = 0;
            status_ = fail(e);
            return false;
        }
    }

    // Inside a call of its own: those arrays let go when the direct copy failed.
    void releaseArrays() noexcept {
        try {
            rt::apiReleaseArrays(f_, argCount_);
        } catch (...) {
            // Freeing pins does not fail.
        }
    }

    // After the call: the Java object the Java side reads besides the frame.
    jobject javaResult(JNIEnv* env) {
        if (fallback_) throw *fallback_;
        if (status_ == status::Failed) return failure(env);
        if (f_->result.tag == tag::HeldArray) return handles(env);
        return resultObject(env, *f_, staging_.data());
    }

private:
    void call() {
        try {
            const int32_t target = ownedRecord(target_);
            recordArguments();
            if (op_ == op::LoadFile || op_ == op::LoadName) {
                load();
            } else {
                char* area = staging_.reserve(0);
                if (request_ == request::Held) result_.emplace();
                status_ = rt::apiCall(f_, op_, target, charsOf(type_), lengthOf(type_), charsOf(member_),
                                      lengthOf(member_), request_, argCount_, result_ ? result_->record() : -1,
                                      area, static_cast<int32_t>(staging_.capacity()));
            }
        } catch (const rt::ManagedError& e) {
            status_ = fail(e);
        } catch (...) {
            if (f_->prepared) releaseArrays(); // the managed call that takes them did not run
            throw;
        }
    }

    // A held object's handle becomes its record; a held array's handles (0
    // for null) become their records (-1 for null), in place.
    void recordArguments() {
        Slot* slots = arguments(f_);
        for (int32_t i = 0; i < argCount_; ++i) {
            Slot& s = slots[i];
            if (s.tag == tag::HeldObject) {
                s.data = ownedRecord(s.bits);
            } else if (s.tag == tag::HeldArray) {
                auto* elements = reinterpret_cast<int64_t*>(s.data);
                for (int32_t e = 0; e < s.count; ++e) elements[e] = ownedRecord(elements[e]);
            }
        }
    }

    // Loads go through the loading subsystem, as loadAssmbly and loadAssmblyByName do.
    void load() {
        rt::Ref assembly = op_ == op::LoadFile
                               ? loading::loadAssmbly([&] { return rt::newString(member_); })
                               : loading::loadAssmblyByName(rt::newString(member_));
        f_->result.tag = tag::HeldObject;
        f_->result.count = 0;
        f_->result.bits = wrap(std::move(assembly));
        status_ = status::Done;
    }

    // A managed exception caught here, described as a call's failure is;
    // when even that fails, a NetException of its type and message.
    int32_t fail(const rt::ManagedError& e) {
        try {
            return rt::apiFail(e.exception(), f_);
        } catch (const rt::ManagedError&) {
            fallback_ = JavaThrow::net(e.exception());
            return status::Done;
        }
    }

    // The second managed call: room for the payload, records for held
    // elements and exceptions; the records that got an object are published.
    void deliver() {
        try {
            char* area = staging_.reserve(static_cast<std::size_t>(f_->bytes));
            const auto n = static_cast<std::size_t>(f_->records);
            indices_.resize(n);
            records_.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                records_.push_back(ReservedHandle());
                indices_[i] = records_[i].record();
            }
            status_ = rt::apiDeliver(f_, area, static_cast<int32_t>(staging_.capacity()),
                                     n ? indices_.data() : nullptr, static_cast<int32_t>(n));
            handles_.resize(n);
            for (std::size_t i = 0; i < n; ++i) handles_[i] = indices_[i] < 0 ? 0 : records_[i].publish();
        } catch (const rt::ManagedError& e) {
            rt::apiDeliver(f_, nullptr, 0, nullptr, 0);
            fallback_ = JavaThrow::net(e.exception());
        } catch (...) {
            rt::apiDeliver(f_, nullptr, 0, nullptr, 0);
            throw;
        }
    }

    jlongArray handles(JNIEnv* env) {
        auto n = static_cast<jsize>(handles_.size());
        jlongArray a = env->NewLongArray(n);
        if (a != nullptr && n > 0) env->SetLongArrayRegion(a, 0, n, handles_.data());
        if (a == nullptr) {
            releaseAll();
            throw JavaPending();
        }
        return a;
    }

    // A failure: its description and the handles of its exceptions.
    jobject failure(JNIEnv* env) {
        try {
            jstring text = static_cast<jstring>(resultObject(env, *f_, staging_.data()));
            jlongArray exceptions = handles(env);
            jclass object = env->FindClass("java/lang/Object");
            if (object == nullptr) throw JavaPending();
            jobjectArray pair = env->NewObjectArray(3, object, nullptr);
            if (pair == nullptr) throw JavaPending();
            env->SetObjectArrayElement(pair, 0, text);
            env->SetObjectArrayElement(pair, 1, exceptions);
            // A Java exception that a callback threw, which .NET let through: the frame's
            // javaCause names it in the chain, the result's data is its global reference
            // (its .NET exception, held in a record, keeps it).
            if (f_->javaCause > 0 && f_->result.data != 0)
                env->SetObjectArrayElement(pair, 2, reinterpret_cast<jobject>(f_->result.data));
            return pair;
        } catch (const JavaPending&) {
            releaseAll();
            throw;
        }
    }

    // The published handles go again when the Java side cannot get them.
    void releaseAll() noexcept {
        for (jlong h : handles_)
            if (h != 0) releaseHandleNatively(h);
        handles_.clear();
    }

    Frame* f_;
    int32_t op_, request_, argCount_;
    jlong target_;
    std::u16string_view type_, member_;
    Staging& staging_;
    int32_t status_ = status::Done;
    std::optional<ReservedHandle> result_;
    InlineVector<ReservedHandle, 4> records_;
    std::vector<int32_t> indices_;
    std::vector<jlong> handles_;
    std::optional<JavaThrow> fallback_;
};

jobject JNICALL channelCall(JNIEnv* env, jclass, jlong frame, jint op, jint request, jint argCount, jlong target,
                            jstring type, jstring member, jobjectArray refs) {
    return javaFrame<jobject>(env, [&]() -> jobject {
        auto* f = reinterpret_cast<Frame*>(frame);
        Staging staging;
        // Names the frame holds need no JNI; longer ones come as strings.
        JavaChars typeName, memberName;
        std::u16string_view typeText, memberText;
        if (type != nullptr) {
            typeName.read(env, type);
            typeText = typeName.view();
        } else if (f->typeChars > 0) {
            typeText = {f->names, static_cast<std::size_t>(f->typeChars)};
        }
        if (member != nullptr) {
            memberName.read(env, member);
            memberText = memberName.view();
        } else if (f->memberChars > 0) {
            memberText = {f->names + (f->typeChars > 0 ? f->typeChars : 0), static_cast<std::size_t>(f->memberChars)};
        }
        diag::CallWatch watch("Java API call of", memberText.empty() ? typeText : memberText);
        DirectArrays direct;
        copyArgumentPayloads(env, arguments(f), argCount, refs, staging, direct);
        f->prepared = direct.empty() ? 0 : 1;
        ChannelCall call(f, op, request, argCount, target, typeText, memberText, staging);
        if (!direct.empty()) {
            bool prepared;
            {
                rt::CallScope scope;
                prepared = call.prepareArrays();
            }
            // The JNI copy runs between two calls: the arrays stay pinned meanwhile.
            if (prepared) {
                try {
                    copyDirectArrays(env, refs, direct);
                } catch (...) {
                    rt::CallScope scope;
                    call.releaseArrays();
                    throw;
                }
            }
        }
        {
            rt::CallScope scope;
            call.run();
        }
        return call.javaResult(env);
    });
}

// A release is native work alone: false, with nothing done, for a number
// that is not a live handle.
jboolean JNICALL channelRelease(JNIEnv*, jclass, jlong handle) {
    return releaseHandleNatively(handle) ? JNI_TRUE : JNI_FALSE;
}

jlong JNICALL channelAddress(JNIEnv* env, jclass, jobject buffer) {
    return reinterpret_cast<jlong>(env->GetDirectBufferAddress(buffer));
}

// The natives have the types javac declares for Channel's methods.
static_assert(std::is_same_v<decltype(&Java_org_orvane_net_api_Channel_call), decltype(&channelCall)>);
static_assert(std::is_same_v<decltype(&Java_org_orvane_net_api_Channel_release), decltype(&channelRelease)>);
static_assert(std::is_same_v<decltype(&Java_org_orvane_net_api_Channel_address), decltype(&channelAddress)>);

} // namespace

void registerApiChannel(JNIEnv* env) noexcept {
    jclass channel = env->FindClass("org/orvane/net/api/Channel");
    if (channel == nullptr) {
        env->ExceptionClear();
        return;
    }
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("call"),
         const_cast<char*>("(JIIIJLjava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
         reinterpret_cast<void*>(&channelCall)},
        {const_cast<char*>("release"), const_cast<char*>("(J)Z"), reinterpret_cast<void*>(&channelRelease)},
        {const_cast<char*>("address"), const_cast<char*>("(Ljava/nio/ByteBuffer;)J"),
         reinterpret_cast<void*>(&channelAddress)},
    };
    // A signature that differs from the Java declaration fails here: the
    // API then finds its natives unbound, and says so on its first call.
    if (env->RegisterNatives(channel, methods, sizeof methods / sizeof methods[0]) != 0) env->ExceptionClear();
    env->DeleteLocalRef(channel);
}

} // namespace bexil::boundary
