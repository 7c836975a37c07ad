// The runtime operations of the table, declared as typed callables in
// bexil::rt (rt::loadFile(path), rt::invokeInto(target, ...), ...). Each
// backend defines them over its own bindings; a managed exception raised by
// one surfaces as ManagedError.
#pragma once

#include "runtime/operations_table.h"

namespace bexil::rt {

namespace net {
#define BEXIL_DECLARE_OPERATION(cppName, ManagedName, Sig) extern const Operation<Sig> cppName;
BEXIL_RUNTIME_OPERATIONS(BEXIL_DECLARE_OPERATION)
#undef BEXIL_DECLARE_OPERATION
} // namespace net

#define BEXIL_EXPORT_OPERATION(cppName, ManagedName, Sig) using net::cppName;
BEXIL_RUNTIME_OPERATIONS(BEXIL_EXPORT_OPERATION)
#undef BEXIL_EXPORT_OPERATION

} // namespace bexil::rt
