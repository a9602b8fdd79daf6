#include "extensions/stagetext/StageTextStyle.h"

#include "memory/GC.h"
#include "memory/GCBase.h"
#include "vm/strings/VmString.h"

StageTextStyle::StageTextStyle(TXgc::GC* gc, bool visible)
    : TXgc::GCRoot(gc, this, sizeof(StageTextStyle)), flags(visible ? kVisible : 0) {}

StageTextStyle::~StageTextStyle() {
    // A style whose StageText is finalized while the collector tears its
    // heap down may outlive its strings: they are gone with the heap.
    if (gc()->isDestroying())
        return;
    // The style may go with its StageText inside a sweep, where a string
    // dying in the same sweep may be gone already: the collector's own
    // release of a dying holder's fields leaves such a string untouched.
    TXgc::GCBase::clearRCField(&spare);
    TXgc::GCBase::clearRCField(&locale);
    TXgc::GCBase::clearRCField(&fontFamily);
}

void StageTextStyle::replace(Nerith::String*& slot, Nerith::String* value) {
    if (value != nullptr)
        value->incrementRef();
    Nerith::String* old = slot;
    slot = value;
    if (old != nullptr)
        old->decrementRef();
}
