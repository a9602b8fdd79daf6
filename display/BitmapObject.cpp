#include "display/BitmapObject.h"

#include <memory>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataUse.h"
#include "display/bitmapdata/ShownBitmapRecord.h"
#include "display/geometry/FixedPoint.h"
#include "player/script/ContentScripts.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace errors = bitmapdataerrors;

// The bitmap shape of a Bitmap made by script: an engine record of the
// running content.
constexpr uint16_t kScriptBitmapShapeId = 0xFFFF;
constexpr uint16_t kEngineTagCode = 255;
constexpr int64_t kPixelTwips = 20;

const char* const kSnappingNames[] = {"never", "always", "auto"};

// new BitmapData(1, 1) of the plain class, whose record callers replace.
BitmapDataObject* newPlaceholderBitmapData(Nerith::ScriptInstance* self) {
    BitmapDataClass* cls = BitmapDataClass::of(self);
    Nerith::AvmCore* core = self->core();
    Nerith::TaggedValue argv[3] = {cls->toValue(), core->intToValue(1), core->intToValue(1)};
    return static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(cls->construct(2, argv)));
}

void setShapeBounds(SCharacter& shape, const BitmapDataImpl& impl) {
    shape.bounds = {0, saturateToInt32(impl.width() * kPixelTwips), 0,
                    saturateToInt32(impl.height() * kPixelTwips)};
    shape.edgeBounds = shape.bounds;
}

[[noreturn]] void notABitmapCharacter(Nerith::ScriptInstance* self) {
    PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError,
                                                      kErrorBitmapClassNotBitmapCharacter);
}

}  // namespace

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

BitmapDataUse* BitmapObject::use() const {
    SObject* own = node();
    SCharacter* shape = own != nullptr ? own->character() : nullptr;
    return shape != nullptr && shape->kind() == SCharacter::kBitmapShape ? shape->bitmapUse() : nullptr;
}

void BitmapObject::initialize(Nerith::ScriptInstance* bitmapData, Nerith::String* pixelSnapping,
                              bool smoothing) {
    bindOwnBitmap();
    if (bitmapData != nullptr || m_bitmapData == nullptr)
        set_bitmapData(bitmapData);
    set_pixelSnapping(pixelSnapping);
    set_smoothing(smoothing);
}

void BitmapObject::bindOwnBitmap() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    CorePlayer* player = playerCore()->player();
    if (SObject* own = node()) {
        // Placed by the timeline (an image): the node shows its bitmap
        // character through a record of its own, shared with the
        // BitmapData script sees.
        SCharacter* shape = own->character();
        if (shape == nullptr || shape->kind() != SCharacter::kBitmapShape)
            notABitmapCharacter(this);
        SCharacter* bitmap = shape->shownBitmap();
        if (bitmap != nullptr) {
            if (Nerith::ClassClosure* bound = toplevel->findClassForCharacter(bitmap)) {
                Nerith::AvmCore* core = this->core();
                Nerith::TaggedValue argv[3] = {bound->toValue(), core->intToValue(1), core->intToValue(1)};
                set_bitmapData(Nerith::scriptObjectOf(bound->construct(2, argv)));
                return;
            }
        }
        BitmapDataImpl* impl = shownBitmapRecord(player, own);
        BitmapDataObject* data = newPlaceholderBitmapData(this);
        impl->addRef(nullptr);
        data->setImpl(impl);
        m_bitmapData = data;
        return;
    }
    SCharacter* bound = toplevel->findCharacterForTraits(traits(), -1);
    if (bound == nullptr)
        return;
    if (bound->kind() != SCharacter::kBitmap)
        notABitmapCharacter(this);
    BitmapDataObject* data = newPlaceholderBitmapData(this);
    BitmapDataImpl* impl = BitmapDataImpl::fromCharacter(player, bound);
    if (!impl->isValid()) {
        impl->release(nullptr);
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, Nerith::kErrorOutOfMemory);
    }
    data->setImpl(impl);
    set_bitmapData(data);
}

void BitmapObject::set_bitmapData(Nerith::ScriptInstance* value) {
    auto* data = static_cast<BitmapDataObject*>(value);
    BitmapDataImpl* impl = nullptr;
    if (data != nullptr) {
        impl = data->impl();
        if (impl == nullptr)
            errors::invalidBitmapData(this);
    } else {
        impl = BitmapDataImpl::createEmpty(playerCore()->player());
    }
    m_bitmapData = data;
    SObject* own = node();
    if (own == nullptr) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        SCharacter* shape = SCharacter::create(runningContent(toplevel), kScriptBitmapShapeId,
                                               SCharacter::kBitmapShape, kEngineTagCode);
        shape->setFlags(SCharacter::kEngineMade);
        setShapeBounds(*shape, *impl);
        shape->setBitmapUse(std::make_unique<BitmapDataUse>(impl, nullptr, nullptr));
        SObject* made = createDisplayNode(playerCore(), this, shape, nullptr, toplevel);
        shape->bitmapUse()->setDisplayObject(made);
        return;
    }
    SCharacter* shape = own->character();
    own->setDirty(SObject::kNeedsRedraw);
    own->freeRenderCache();
    setShapeBounds(*shape, *impl);
    shape->setBitmapUse(std::make_unique<BitmapDataUse>(impl, own, nullptr));
}

Nerith::String* BitmapObject::get_pixelSnapping() {
    BitmapDataUse* shown = use();
    if (shown == nullptr)
        return nullptr;
    return core()->internCString(kSnappingNames[shown->pixelSnapping]);
}

void BitmapObject::set_pixelSnapping(Nerith::String* value) {
    if (value == nullptr)
        errors::nullParameter(this, "pixelSnapping");
    BitmapDataUse* shown = use();
    if (shown == nullptr)
        return;
    for (int32_t snapping = 0; snapping < 3; snapping++) {
        if (!Nerith::UTF8Text::equals(value, kSnappingNames[snapping]))
            continue;
        if (snapping != shown->pixelSnapping) {
            shown->pixelSnapping = snapping;
            node()->setDirty(SObject::kNeedsRedraw);
        }
        return;
    }
    errors::notAcceptedValue(this, "pixelSnapping");
}

bool BitmapObject::get_smoothing() {
    BitmapDataUse* shown = use();
    return shown != nullptr && shown->smoothing;
}

void BitmapObject::set_smoothing(bool value) {
    BitmapDataUse* shown = use();
    if (shown == nullptr || shown->smoothing == value)
        return;
    shown->smoothing = value;
    node()->setDirty(SObject::kNeedsRedraw);
}

}  // namespace PlayerScript
