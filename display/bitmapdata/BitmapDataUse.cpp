#include "display/bitmapdata/BitmapDataUse.h"

#include "display/bitmapdata/BitmapDataImpl.h"

BitmapDataUse::BitmapDataUse(BitmapDataImpl* impl, SObject* node, const void* creatorRecord)
    : impl(impl), creatorRecord(creatorRecord) {
    if (node != nullptr)
        setDisplayObject(node);
    if (impl->canvas() != nullptr)
        impl->allowMips();
}

void BitmapDataUse::setDisplayObject(SObject* node) {
    displayObject = node;
    impl->addRef(node);
}

void BitmapDataUse::release() {
    impl->release(displayObject);
}

void BitmapDataUse::addChangedRect(const SRECT& rect) {
    if (rect.isEmpty())
        return;
    const SRECT grown{rect.xmin - 1, rect.xmax + 1, rect.ymin - 1, rect.ymax + 1};
    srectUnion(changedRect, grown);
}
