/*
 * Finds a method by reflection and calls it. Instance and static calls differ only in where the
 * type comes from and in the null target of a static call; both then share one sequence that
 * decodes the arguments, looks up the method, checks the argument count and invokes. The generic
 * forms render the result into a holder instead of returning it.
 */
#include "operations/invocation.h"

#include <string>

#include "operations/result_holder.h"

namespace bexil::ops {

namespace {

// The method is kept beside its result because only its return type tells a void call from one
// that returned null.
struct Call {
    rt::Ref method;
    rt::Ref result;
};

// The shared calling sequence, from the argument decoding to the call.
Call call(const rt::Ref& type, const rt::Ref& target, const rt::Ref& methodName, const ArgumentSource& args) {
    MethodLookup found = getMethodInfo(type, methodName, args.decode());
    // Filled-in defaults make the parameter count exceed what Java sent: two arguments for a
    // method with a third, optional parameter would compare 3 with 2 and be refused.
    if (!found.defaultsFilled) {
        int parameters = rt::parameterCount(found.method); // a null method fails here
        // Chiefly for a method found by name alone: one with two parameters, called with one
        // argument, stops here before it is invoked.
        if (static_cast<std::size_t>(parameters) != args.length) {
            std::u16string message = u"arguments list for call: " + rt::toUtf16(methodName) +
                                     u" doesn't provide correct number of parameters";
            rt::raise(rt::newInvalidOperation(rt::newString(message)));
        }
    }
    rt::Ref result = rt::invoke(found.method, target, found.arguments);
    return Call{std::move(found.method), std::move(result)};
}

void renderUnlessVoid(const Call& c, const rt::Ref& holder) {
    // A void method has no result, and render fails on null. A null from any other method does go
    // on to render and fails there.
    if (rt::toUtf16(rt::memberName(rt::returnType(c.method))) == u"Void") return;
    render(c.result, holder);
}

} // namespace

rt::Ref getMethodInfoNoParms(const rt::Ref& type, const rt::Ref& methodName) {
    return rt::getMethodByName(type, methodName);
}

MethodLookup getMethodInfo(const rt::Ref& type, const rt::Ref& methodName, rt::Ref arguments) {
    // A null argument has no run-time type: this fails with a null-reference error.
    rt::Ref types = rt::argumentTypes(arguments);
    rt::Ref method = rt::getMethodByTypes(type, methodName, types);
    if (!method.isNull()) return MethodLookup{std::move(method), std::move(arguments)};
    rt::Ref withDefaults = rt::getMethodWithDefaults(type, methodName, types);
    if (!withDefaults.isNull()) {
        rt::Ref filled = rt::withDefaults(withDefaults, arguments);
        return MethodLookup{std::move(withDefaults), std::move(filled), true};
    }
    // The last resort ignores the argument types. defaultsFilled stays false, so the caller still
    // compares the counts.
    return MethodLookup{getMethodInfoNoParms(type, methodName), std::move(arguments)};
}

rt::Ref invokeNative(const rt::Ref& target, const rt::Ref& methodName, const ArgumentSource& args) {
    rt::Ref type = rt::getType(target);
    return call(type, target, methodName, args).result;
}

rt::Ref invokeStaticNative(const rt::Ref& assembly, const rt::Ref& className, const rt::Ref& methodName,
                           const ArgumentSource& args) {
    rt::Ref type = rt::assemblyGetType(assembly, className);
    return call(type, rt::Ref(), methodName, args).result;
}

void invokeGenericNative(const rt::Ref& target, const rt::Ref& methodName, const ArgumentSource& args,
                         const rt::Ref& holder) {
    rt::Ref type = rt::getType(target);
    renderUnlessVoid(call(type, target, methodName, args), holder);
}

void invokeStaticGenericNative(const rt::Ref& assembly, const rt::Ref& className, const rt::Ref& methodName,
                               const ArgumentSource& args, const rt::Ref& holder) {
    rt::Ref type = rt::assemblyGetType(assembly, className);
    renderUnlessVoid(call(type, rt::Ref(), methodName, args), holder);
}

} // namespace bexil::ops
