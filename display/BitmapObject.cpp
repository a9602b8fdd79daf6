#include "display/BitmapObject.h"

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/SObject.h"
#include "player/script/PlayerToplevel.h"
#include "render/bitmap/SBitmapCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

BitmapClass::BitmapClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<BitmapObject>) {}

Nerith::ClassClosure* BitmapClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<BitmapClass>(classTable);
}

bool BitmapObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = DisplayObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_bitmapData.value());
    return more;
}

Nerith::ScriptInstance* BitmapObject::get_bitmapData() {
    if (m_bitmapData != nullptr)
        return m_bitmapData.value();
    SObject* own = node();
    SCharacter* shape = own != nullptr ? own->character() : nullptr;
    SCharacter* bitmap = shape != nullptr ? shape->shownBitmap() : nullptr;
    if (bitmap == nullptr)
        return nullptr;
    auto* cls = static_cast<BitmapDataClass*>(
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::BitmapData::kClassId));
    m_bitmapData = cls->createForCharacter(bitmap);
    return m_bitmapData.value();
}

}  // namespace PlayerScript
