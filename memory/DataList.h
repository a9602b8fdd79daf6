// DataList<T>: a list of plain numbers (int32_t, uint32_t or double) in an
// untraced block, invisible to the marker.
#pragma once

#include <cstdint>
#include <type_traits>

#include "memory/ListData.h"
#include "memory/ListImpl.h"

namespace TXgc {

template <class T>
struct DataListPolicy {
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, double>,
                  "DataList holds int32_t, uint32_t or double");
    using Block = ListData<T>;
    using Stored = T;
    static constexpr Stored kEmpty = T();
    static constexpr bool kCounted = false;

    static Stored wrap(Block*, T value) { return value; }
    static T unwrap(Stored item) { return item; }
    static void store(Block*, Stored* slot, Stored item) { *slot = item; }
    static void release(Stored* slot) { *slot = T(); }
};

template <class T>
class DataList : public ListImpl<T, DataListPolicy<T>> {
    using Base = ListImpl<T, DataListPolicy<T>>;

public:
    using Base::Base;
    using Base::reverse;
};

}  // namespace TXgc
