// The result holder: rendering a result as its .NET type name and its text.
#pragma once

#include "runtime/runtime.h"

namespace bexil::ops {

// Writes result's type name, then its text, into holder. A null result fails
// with a null-reference error before anything is written.
void render(const rt::Ref& result, const rt::Ref& holder);

} // namespace bexil::ops
