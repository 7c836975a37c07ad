// For backends only: making a Ref from a root and reading its root.
#pragma once

#include "runtime/runtime.h"

namespace bexil::rt::detail {

struct RefAccess {
    // A Ref that owns root (none for Root{}).
    static Ref adopt(Root root) noexcept {
        Ref r;
        r.root_ = root;
        return r;
    }
    static Root root(const Ref& r) noexcept { return r.root_; }
    // Ends r's ownership and gives its root to the caller.
    static Root release(Ref& r) noexcept {
        Root root = r.root_;
        r.root_ = Root{};
        return root;
    }
};

} // namespace bexil::rt::detail
