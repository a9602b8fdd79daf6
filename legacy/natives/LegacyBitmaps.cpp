#include "legacy/natives/LegacyBitmaps.h"

#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/ShownBitmapRecord.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"

namespace {

void releaseLegacyBitmap(ScriptObject*, void* record) {
    auto* impl = static_cast<BitmapDataImpl*>(record);
    impl->setAttachedToScript(false);
    impl->updateMemoryAccounting();
    impl->release(nullptr);
}

}  // namespace

BitmapDataImpl* legacyBitmapOf(NativeCallInfo* call, ScriptAtom value, bool prepare) {
    BitmapDataImpl* impl = nullptr;
    if (value.isObject()) {
        ScriptObject* object = value.objectValue();
        if (object->kind() != kNativeKindBitmapData)
            return nullptr;
        impl = static_cast<BitmapDataImpl*>(object->auxiliaryData()->nativeData());
    } else {
        impl = shownBitmapRecord(call->player, legacyDisplayNodeOf(call, value));
    }
    if (impl != nullptr && prepare)
        impl->resolvePendingSource();
    return impl;
}

void adoptLegacyBitmap(ScriptObject* object, BitmapDataImpl* impl) {
    object->setKind(kNativeKindBitmapData);
    object->setNativeData(impl);
    object->setNativeDataDestructor(&releaseLegacyBitmap);
    impl->setAttachedToScript(true);
    impl->updateMemoryAccounting();
}

ScriptAtom newLegacyBitmapDataObject(NativeCallInfo* call, BitmapDataImpl* impl) {
    ScriptAtom size[2] = {ScriptAtom::integer(1), ScriptAtom::integer(1)};
    const ScriptAtom made =
        constructByClassPath(call->player, call->timeline, "zarvo.display.BitmapData", size, 2);
    ScriptObject* object = made.isObject() ? made.objectValue() : nullptr;
    if (object == nullptr || object->kind() != kNativeKindBitmapData)
        return made;
    auto* own = static_cast<BitmapDataImpl*>(object->auxiliaryData()->nativeData());
    if (own != impl) {
        impl->addRef(nullptr);
        object->setNativeData(impl);
        if (own != nullptr) {
            own->setAttachedToScript(false);
            own->updateMemoryAccounting();
            own->release(nullptr);
        }
        impl->setAttachedToScript(true);
        impl->updateMemoryAccounting();
    }
    return made;
}
