/*
 * Passes the native layout facts and the null marker to the managed comparison and turns a
 * reported mismatch into a StartError.
 */
#include "runtime/shared_layout.h"

#include <string>

#include "runtime/runtime.h"

namespace bexil::rt {

void checkSharedLayout() {
    constexpr std::u16string_view marker = u"" BEXIL_NULL_MARKER;
    constexpr auto count = static_cast<int32_t>(sizeof SHARED_FACTS / sizeof SHARED_FACTS[0]);
    const int32_t differs =
        net::compareSharedLayout(SHARED_FACTS, count, marker.data(), static_cast<int32_t>(marker.size()));
    // A negative result means both sides agree; 0 to 15 index the 16 entries of SHARED_FACTS, and
    // 16 or above means the marker.
    if (differs < 0) return;
    throw StartError(differs < count ? "bexil: the managed code was built from another shared layout (fact " +
                                           std::to_string(differs) + " differs)"
                                     : "bexil: the managed code was built with another null marker");
}

} // namespace bexil::rt
