#include "display/bitmapdata/BitmapDataObject.h"

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "memory/GCBase.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace errors = bitmapdataerrors;

// ---- The class ----

BitmapDataClass::BitmapDataClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<BitmapDataObject>) {}

Nerith::ClassClosure* BitmapDataClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<BitmapDataClass>(classTable);
}

BitmapDataClass* BitmapDataClass::of(Nerith::ScriptInstance* object) {
    return static_cast<BitmapDataClass*>(
        PlayerToplevel::of(object)->playerClass(PlayerLibraryAbc::BitmapData::kClassId));
}

BitmapDataObject* BitmapDataClass::wrapImpl(BitmapDataImpl* impl) {
    auto* object = static_cast<BitmapDataObject*>(instanceCreator()(this));
    impl->addRef(nullptr);
    object->setImpl(impl);
    return object;
}

BitmapDataObject* BitmapDataClass::createForCharacter(SCharacter* bitmap) {
    auto* object = static_cast<BitmapDataObject*>(instanceCreator()(this));
    object->setImpl(BitmapDataImpl::fromCharacter(PlayerAvmCore::getCorePlayerOfClass(this), bitmap));
    return object;
}

BitmapDataObject* BitmapDataClass::createForCore(SBitmapCore& core) {
    if (BitmapDataImpl* impl = core.asBitmapData())
        return wrapImpl(impl);
    auto* object = static_cast<BitmapDataObject*>(instanceCreator()(this));
    object->setImpl(BitmapDataImpl::sharingCore(PlayerAvmCore::getCorePlayerOfClass(this), core));
    return object;
}

// ---- The object and its record ----

BitmapDataObject::BitmapDataObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

BitmapDataObject::~BitmapDataObject() {
    detachImpl();
}

void BitmapDataObject::detachImpl() {
    BitmapDataImpl* impl = m_impl;
    if (impl == nullptr)
        return;
    m_impl = nullptr;
    impl->setAttachedToScript(false);
    impl->updateMemoryAccounting();
    impl->release(nullptr);
}

void BitmapDataObject::setImpl(BitmapDataImpl* impl) {
    // The record already held: detaching first would release the object's
    // own reference, perhaps the last. The caller's is the one too many.
    if (impl == m_impl) {
        impl->release(nullptr);
        return;
    }
    detachImpl();
    m_impl = impl;
    impl->setAttachedToScript(true);
    impl->updateMemoryAccounting();
}

BitmapDataImpl& BitmapDataObject::checkValid(bool resolve) {
    BitmapDataImpl* impl = m_impl;
    if (impl == nullptr || (impl->canvas() == nullptr && !impl->hasPendingSource()))
        errors::invalidBitmapData(this);
    if (resolve) {
        impl->resolvePendingSource();
        if (impl->canvas() == nullptr || impl->pixels() == nullptr)
            errors::invalidBitmapData(this);
    }
    return *impl;
}

BitmapDataImpl& BitmapDataObject::checkArgument(Nerith::ScriptInstance* bitmapData, const char* parameterName,
                                                bool resolve) {
    if (bitmapData == nullptr)
        errors::nullParameter(this, parameterName);
    return static_cast<BitmapDataObject*>(bitmapData)->checkValid(resolve);
}

BitmapDataObject* BitmapDataObject::asBitmapData(Nerith::ScriptInstance* object) {
    if (object == nullptr || !BitmapDataClass::of(this)->isInstance(object->toValue()))
        return nullptr;
    return static_cast<BitmapDataObject*>(object);
}

// ---- Natives ----

void BitmapDataObject::ctor(int32_t width, int32_t height, bool transparent, uint32_t fillColor) {
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    // A class bound to an embedded bitmap takes the bitmap's pixels.
    SCharacter* bitmap = PlayerToplevel::of(this)->findCharacterForTraits(traits(), SCharacter::kBitmap);
    BitmapDataImpl* impl = bitmap != nullptr
                               ? BitmapDataImpl::fromCharacter(player, bitmap)
                               : new BitmapDataImpl(player, width, height, transparent, fillColor, true);
    if (!impl->isValid()) {
        impl->release(nullptr);
        errors::invalidBitmapData(this);
    }
    setImpl(impl);
}

Nerith::ScriptInstance* BitmapDataObject::clone() {
    BitmapDataImpl& impl = checkValid(true);
    BitmapDataClass* cls = BitmapDataClass::of(this);
    Nerith::AvmCore* core = this->core();
    Nerith::TaggedValue argv[3] = {cls->toValue(), core->intToValue(1), core->intToValue(1)};
    auto* copy = static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(cls->construct(2, argv)));
    BitmapDataImpl* pixels = BitmapDataImpl::copyOf(PlayerAvmCore::getCorePlayerOfObject(this), impl, true);
    if (!pixels->isValid()) {
        pixels->release(nullptr);
        errors::invalidBitmapData(this);
    }
    copy->setImpl(pixels);
    return copy;
}

int32_t BitmapDataObject::get_width() {
    return checkValid(false).width();
}

int32_t BitmapDataObject::get_height() {
    return checkValid(false).height();
}

bool BitmapDataObject::get_transparent() {
    return checkValid(false).transparent();
}

uint32_t BitmapDataObject::getPixel(int32_t x, int32_t y) {
    return checkValid(true).getPixel32(x, y) & 0xFFFFFF;
}

uint32_t BitmapDataObject::getPixel32(int32_t x, int32_t y) {
    return checkValid(true).getPixel32(x, y);
}

namespace {

// One stored pixel written by script: the change is signalled only when
// someone shows the bitmap and it is not locked.
void signalPixelWritten(BitmapDataImpl& impl, int32_t x, int32_t y) {
    if (!impl.locked() && impl.hasDependants())
        impl.markChanged(SRECT{x, x + 1, y, y + 1}, true);
}

bool isInside(const BitmapDataImpl& impl, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < impl.width() && y < impl.height();
}

}  // namespace

void BitmapDataObject::setPixel(int32_t x, int32_t y, uint32_t color) {
    BitmapDataImpl& impl = checkValid(true);
    if (!isInside(impl, x, y))
        return;
    uint32_t& pixel = impl.row(y)[x];
    pixel = impl.isTransparent() ? impl.storedFromStraight((color & 0xFFFFFF) | (pixel & 0xFF000000))
                                 : color | 0xFF000000;
    signalPixelWritten(impl, x, y);
}

void BitmapDataObject::setPixel32(int32_t x, int32_t y, uint32_t color) {
    BitmapDataImpl& impl = checkValid(true);
    if (!isInside(impl, x, y))
        return;
    impl.row(y)[x] = impl.storedFromStraight(color);
    signalPixelWritten(impl, x, y);
}

void BitmapDataObject::lock() {
    checkValid(false).setLocked(true);
}

void BitmapDataObject::unlock(Nerith::ScriptInstance* changeRect) {
    BitmapDataImpl& impl = checkValid(false);
    impl.setLocked(false);
    impl.markChanged(changeRect != nullptr ? roundRectangleToSRECT(changeRect) : impl.bounds(), false);
}

void BitmapDataObject::dispose() {
    BitmapDataImpl* impl = m_impl;
    if (impl == nullptr)
        errors::invalidBitmapData(this);
    impl->markChanged(impl->bounds(), true);
    impl->dispose();
}

}  // namespace PlayerScript
