// UnmanagedPointerList<T>: a list of pointers the collector does not manage
// (or must not see), kept in an untraced block.
#pragma once

#include "memory/ListData.h"
#include "memory/ListImpl.h"

namespace TXgc {

template <class T>
struct UnmanagedPointerListPolicy {
    using Block = ListData<void*>;
    using Stored = void*;
    static constexpr Stored kEmpty = nullptr;
    static constexpr bool kCounted = false;

    static Stored wrap(Block*, T* value) { return const_cast<void*>(static_cast<const void*>(value)); }
    static T* unwrap(Stored item) { return static_cast<T*>(item); }
    static void store(Block*, Stored* slot, Stored item) { *slot = item; }
    static void release(Stored* slot) { *slot = nullptr; }
};

template <class T>
class UnmanagedPointerList : public ListImpl<T*, UnmanagedPointerListPolicy<T>> {
    using Base = ListImpl<T*, UnmanagedPointerListPolicy<T>>;

public:
    using Base::Base;
};

}  // namespace TXgc
