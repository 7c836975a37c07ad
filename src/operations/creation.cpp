/*
 * Creates objects by class name, from an assembly given by name or already loaded. The forms with
 * arguments look for the type first, decode second and construct last, an order that decides which
 * error surfaces when several steps would fail.
 */
#include "operations/creation.h"

namespace bexil::ops {

rt::Ref createInstanceLibName(const rt::Ref& libName, const rt::Ref& className) {
    return rt::createInstanceByName(libName, className);
}

rt::Ref createInstanceLibNameArgs(const rt::Ref& libName, const rt::Ref& className, const ArgumentSource& args) {
    // The class needs a parameterless constructor even when arguments are given, and that
    // constructor's side effects happen as well.
    rt::Ref type = rt::getType(rt::createInstanceByName(libName, className));
    rt::Ref arguments = args.decode();
    return rt::createInstance(type, arguments);
}

rt::Ref createInstanceLib(const rt::Ref& assembly, const rt::Ref& className, const ArgumentSource& args) {
    rt::Ref checked = rt::asAssembly(assembly);
    rt::Ref type = rt::assemblyGetType(checked, className);
    rt::Ref arguments = args.decode();
    return rt::createInstance(type, arguments); // a null type fails here
}

} // namespace bexil::ops
