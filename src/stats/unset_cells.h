#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace stats {

// An allocator that leaves cells of plain types unset when a vector grows: large blocks are
// then written once, by the threads that fill them, not zeroed first on one.
template <class T>
struct Unset : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <class U>
    struct rebind {
        using other = Unset<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
template <class T>
using Cells = std::vector<T, Unset<T>>;

} // namespace stats
