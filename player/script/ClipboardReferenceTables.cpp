#include "player/script/ClipboardReferenceTables.h"

#include "memory/GC.h"
#include "vm/values/ValueHashtableHolder.h"

namespace PlayerScript {

ClipboardReferenceTables::ClipboardReferenceTables(TXgc::GC* gc) {
    for (Nerith::ValueHashtable& table : m_tables)
        table.initialize(gc, kInitialCapacity);
}

ClipboardReferenceTables::~ClipboardReferenceTables() {
    const bool mayBeFinalized = TXgc::GCBase::referentsMayBeFinalized(this);
    for (Nerith::ValueHashtable& table : m_tables)
        table.destroyForDyingOwner(mayBeFinalized);
}

ClipboardReferenceTables* ClipboardReferenceTables::create(TXgc::GC* gc) {
    return new (gc, Nerith::ValueHashtableHolder::kAllocFlags) ClipboardReferenceTables(gc);
}

bool ClipboardReferenceTables::traceExact(TXgc::GCBase* gc, size_t) {
    for (const Nerith::ValueHashtable& table : m_tables)
        table.traceExact(gc);
    return false;
}

void resetClipboardReferenceTable(ClipboardReferenceTables* tables, uint32_t index) {
    Nerith::ValueHashtable& table = tables->table(index);
    table.destroy();
    table.initialize(TXgc::GC::gcOf(tables), ClipboardReferenceTables::kInitialCapacity);
}

}  // namespace PlayerScript
