#include "extensions/stagetext/StageTextStyle.h"

#include "memory/GC.h"
#include "vm/strings/VmString.h"

StageTextStyle::StageTextStyle(TXgc::GC* gc, bool visible)
    : TXgc::GCRoot(gc, this, sizeof(StageTextStyle)), flags(visible ? kVisible : 0) {}

StageTextStyle::~StageTextStyle() {
    // A style whose StageText is finalized while the collector tears its
    // heap down may outlive its strings: they are gone with the heap.
    if (gc()->isDestroying())
        return;
    replace(spare, nullptr);
    replace(locale, nullptr);
    replace(fontFamily, nullptr);
}

void StageTextStyle::replace(Nerith::String*& slot, Nerith::String* value) {
    if (value != nullptr)
        value->incrementRef();
    Nerith::String* old = slot;
    slot = value;
    if (old != nullptr)
        old->decrementRef();
}
