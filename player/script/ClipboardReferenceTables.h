// ClipboardReferenceTables: two value tables, indexed 0 and 1, in which a
// clipboard that keeps object references in the process would keep them
// (the pasteboard never does). The script core makes them when it is made;
// the drag manager empties table 1 whenever it is set up or torn down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCObject.h"
#include "vm/values/ValueHashtable.h"

namespace PlayerScript {

class ClipboardReferenceTables final : public TXgc::GCObject {
public:
    static constexpr uint32_t kTableCount = 2;
    static constexpr uint32_t kInitialCapacity = 2;

    static ClipboardReferenceTables* create(TXgc::GC* gc);
    ~ClipboardReferenceTables() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Nerith::ValueHashtable& table(uint32_t index) { return m_tables[index]; }

private:
    explicit ClipboardReferenceTables(TXgc::GC* gc);

    Nerith::ValueHashtable m_tables[kTableCount];
};

// Empties table `index` and gives it its initial capacity again.
void resetClipboardReferenceTable(ClipboardReferenceTables* tables, uint32_t index);

}  // namespace PlayerScript
