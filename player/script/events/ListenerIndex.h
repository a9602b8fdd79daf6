// ListenerIndex: the records of a long listener list, hashed by listener
// identity (ListenerRecord::identityHash) into chains through the records
// themselves. It starts with 127 buckets and doubles its buckets once it is
// half full.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCObject.h"

namespace TXgc {
class GC;
}

namespace PlayerScript {

class ListenerRecord;

class ListenerIndex final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    static constexpr uint32_t kInitialBuckets = 127;

    static ListenerIndex* create(TXgc::GC* gc);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The indexed record of the same listener as `record`, or null.
    ListenerRecord* find(const ListenerRecord* record) const;
    void insert(ListenerRecord* record);
    // Nothing when the record is not indexed.
    void remove(ListenerRecord* record);
    uint32_t count() const { return m_count; }

private:
    explicit ListenerIndex(TXgc::GC* gc);
    uint32_t bucketOf(uintptr_t hash) const { return uint32_t(hash % m_buckets.length()); }
    void grow();

    TXgc::GCList<ListenerRecord> m_buckets;
    uint32_t m_count = 0;
};

}  // namespace PlayerScript
