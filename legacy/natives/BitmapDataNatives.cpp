// BitmapData (class 1100): the constructor, the library loader, pixels,
// fills, noise, searches, clone, dispose and the size readers. The copying
// operations live in BitmapDataCopyNatives.cpp, draw in
// BitmapDataDrawNative.cpp. Operations answer a status (-1 unless the
// operation says otherwise) or a value.
#include <algorithm>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/geometry/ColorAlpha.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/BitmapDataNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/software/ColorTransform.h"
#include "render/software/SurfacePixels.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr int32_t kMaxLegacyPerlinOctaves = 30;

// A colour a script writes into a transparent bitmap is premultiplied by its
// own alpha; an opaque bitmap's fill is made opaque.
uint32_t storedFillColor(const BitmapDataImpl& impl, uint32_t color) {
    return impl.isTransparent() ? multiplyColorByAlpha(color | 0xFF000000u, color >> 24)
                                : color | 0xFF000000u;
}

int32_t intArgument(NativeCallInfo* call, int32_t index) {
    return call->player->atomToInt(call->argument(index));
}

void constructBitmap(NativeCallInfo* call) {
    ScriptObject* self = call->thisAtom.objectValue();
    if (call->argc < 2 || self == nullptr) {
        failConstruction(call);
        return;
    }
    CorePlayer* player = call->player;
    const bool transparent = call->argc < 3 || player->atomToBool(call->argv[2]);
    const uint32_t fill = call->argc < 4 ? kOpaqueWhite : uint32_t(intArgument(call, 3));
    auto* impl =
        new BitmapDataImpl(player, intArgument(call, 0), intArgument(call, 1), transparent, fill, true);
    if (impl->canvas() == nullptr) {
        impl->release(nullptr);
        failConstruction(call);
        return;
    }
    adoptLegacyBitmap(self, impl);
}

// A new kind-27 object of the this object's class, holding `impl` (its one
// reference handed over); undefined, and the record gone, without pixels.
void setResultNewBitmap(NativeCallInfo* call, ScriptAtom protoOf, BitmapDataImpl* impl) {
    if (!impl->isValid()) {
        impl->release(nullptr);
        return;
    }
    call->result.setNewObject(call->player);
    ScriptObject* made = call->result.objectValue();
    if (protoOf.isObject())
        made->setProto(protoOf, 0);
    adoptLegacyBitmap(made, impl);
}

void loadFromLibrary(NativeCallInfo* call) {
    if (call->argc < 1 || call->timeline == nullptr || call->timeline->scriptPlayer() == nullptr)
        return;
    char* name = call->player->atomToCString(call->argv[0]);
    SCharacter* character =
        name != nullptr ? call->timeline->scriptPlayer()->findExportedCharacter(name) : nullptr;
    TXgc::systemFree(name);
    if (character == nullptr)
        return;
    ScriptAtom prototype = ScriptAtom::undefined();
    call->player->getMemberByName(call->thisAtom.objectValue(), "prototype", &prototype, 0, nullptr);
    setResultNewBitmap(call, prototype, BitmapDataImpl::fromCharacter(call->player, character));
}

ScriptAtom protoOfThis(NativeCallInfo* call) {
    ScriptMember* proto = call->thisAtom.objectValue()->getProto();
    return proto != nullptr ? proto->value.atom() : ScriptAtom::undefined();
}

void fillRectangle(NativeCallInfo* call, BitmapDataImpl& impl) {
    SRECT area;
    if (call->argc < 2 || !readLegacyRectangle(call->player, call->argv[0], area))
        return;
    fillCanvasRect(impl.canvas(), area, storedFillColor(impl, uint32_t(intArgument(call, 1))));
    impl.markChanged(area, true);
    call->result.setInt(call->player, 0);
}

void floodFill(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 3)
        return;
    call->result.setInt(call->player, 0);
    const SRECT changed = ::floodFill(bitmapPixelsOf(impl), intArgument(call, 0), intArgument(call, 1),
                                      uint32_t(intArgument(call, 2)));
    if (!changed.isEmpty()) {
        impl.markChanged(changed, true);
        call->result.setInt(call->player, 1);
    }
}

void colorBounds(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 2)
        return;
    const bool find = call->argc < 3 || call->player->atomToBool(call->argv[2]);
    const PixelBox box = colorBoundsRect(bitmapPixelsOf(impl), uint32_t(intArgument(call, 0)),
                                         uint32_t(intArgument(call, 1)), find);
    call->result = newRectangleObject(call, box.x, box.y, box.width, box.height);
}

// The offsets argument: one point for every octave, or an array of points
// (each member taken when present).
void readPerlinOffsets(NativeCallInfo* call, ScriptAtom value, int32_t octaves, double* offsetX,
                       double* offsetY) {
    ScriptObject* offsets = value.isObject() ? value.objectValue() : nullptr;
    if (offsets == nullptr)
        return;
    CorePlayer* player = call->player;
    ScriptAtom x = ScriptAtom::undefined(), y = ScriptAtom::undefined();
    if (player->getMemberByName(offsets, "x", &x, 0, nullptr) != 0 &&
        player->getMemberByName(offsets, "y", &y, 0, nullptr) != 0) {
        std::fill(offsetX, offsetX + octaves + 1, player->atomToNumber(x, 0));
        std::fill(offsetY, offsetY + octaves + 1, player->atomToNumber(y, 0));
        return;
    }
    const int32_t count = std::min(offsets->getArrayLength(), octaves);
    for (int32_t i = 0; i < count; i++) {
        ScriptAtom element = ScriptAtom::undefined();
        offsets->getElement(i, &element);
        ScriptObject* point = element.isObject() ? element.objectValue() : nullptr;
        if (point == nullptr)
            continue;
        if (player->getMemberByName(point, "x", &x, 0, nullptr) != 0)
            offsetX[i] = player->atomToNumber(x, 0);
        if (player->getMemberByName(point, "y", &y, 0, nullptr) != 0)
            offsetY[i] = player->atomToNumber(y, 0);
    }
}

void perlinNoise(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 6)
        return;
    CorePlayer* player = call->player;
    const int32_t octaves = std::clamp(intArgument(call, 2), 0, kMaxLegacyPerlinOctaves);
    double offsetX[kMaxLegacyPerlinOctaves + 1] = {};
    double offsetY[kMaxLegacyPerlinOctaves + 1] = {};
    if (call->argc > 8)
        readPerlinOffsets(call, call->argv[8], octaves, offsetX, offsetY);
    PerlinNoiseArguments arguments{player->atomToNumber(call->argv[0], 0),
                                   player->atomToNumber(call->argv[1], 0),
                                   uint32_t(octaves),
                                   intArgument(call, 3),
                                   player->atomToBool(call->argv[4]),
                                   player->atomToBool(call->argv[5]),
                                   call->argc > 6 ? uint32_t(intArgument(call, 6)) : 7u,
                                   call->argc > 7 && player->atomToBool(call->argv[7])};
    arguments.offsetX = offsetX;
    arguments.offsetY = offsetY;
    fillPerlinNoise(bitmapPixelsOf(impl), arguments);
    impl.markChanged(impl.bounds(), true);
    call->result.setInt(player, 0);
}

void noise(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 1)
        return;
    const int32_t low = call->argc > 1 ? std::clamp(intArgument(call, 1), 0, 255) : 0;
    const int32_t high = call->argc > 2 ? std::clamp(intArgument(call, 2), low, 255) : 255;
    const uint32_t channels = call->argc > 3 ? uint32_t(intArgument(call, 3)) : 7u;
    const bool gray = call->argc > 4 && call->player->atomToBool(call->argv[4]);
    fillNoise(bitmapPixelsOf(impl), {intArgument(call, 0), uint32_t(low), uint32_t(high), channels, gray});
    impl.markChanged(impl.bounds(), true);
    call->result.setInt(call->player, 0);
}

void compare(NativeCallInfo* call, BitmapDataImpl& impl) {
    BitmapDataImpl* other = call->argc > 0 ? legacyBitmapOf(call, call->argv[0], true) : nullptr;
    if (other == nullptr || other->pixels() == nullptr) {
        call->result.setInt(call->player, -2);
        return;
    }
    const int32_t outcome = compareBitmaps(bitmapPixelsOf(impl), bitmapPixelsOf(*other));
    if (outcome != kCompareDifferent) {
        call->result.setInt(call->player, outcome);
        return;
    }
    auto* difference = new BitmapDataImpl(call->player, impl.width(), impl.height(), true, 0, false);
    if (difference->pixels() != nullptr) {
        writeBitmapDifference(bitmapPixelsOf(impl), bitmapPixelsOf(*other), bitmapPixelsOf(*difference));
        call->result = newLegacyBitmapDataObject(call, difference);
    }
    difference->release(nullptr);
}

// Colour transform: the rectangle must read (else -2) and the second
// argument be a colour transform object (else -3); the result stays -1.
void colorTransformBitmap(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 2)
        return;
    SRECT area;
    if (!readLegacyRectangle(call->player, call->argv[0], area)) {
        call->result.setInt(call->player, -2);
        return;
    }
    LegacyColorValues values;
    if (!readColorTransformObject(call->argv[1], values)) {
        call->result.setInt(call->player, -3);
        return;
    }
    impl.colorTransform(area, colorTransformFromValues(values));
}

// Indices that read the size or drop the pixels leave a pending source as
// it is.
bool preparesPixels(intptr_t index) {
    return index != kBitmapDispose && index != kBitmapFilterRect && index != kBitmapWidth &&
           index != kBitmapHeight && index != kBitmapRectangle;
}

void runBitmapMethod(NativeCallInfo* call, BitmapDataImpl& impl) {
    CorePlayer* player = call->player;
    switch (call->methodIndex) {
        case kBitmapGetPixel:
        case kBitmapGetPixel32:
            if (call->argc >= 2) {
                const uint32_t pixel = impl.getPixel32(intArgument(call, 0), intArgument(call, 1));
                if (call->methodIndex == kBitmapGetPixel)
                    call->result.setInt(player, int32_t(pixel & 0xFFFFFFu));
                else
                    call->result.setDouble(player, double(pixel));
            }
            break;
        case kBitmapSetPixel:
        case kBitmapSetPixel32:
            if (call->argc >= 3) {
                const uint32_t color = uint32_t(intArgument(call, 2));
                if (call->methodIndex == kBitmapSetPixel)
                    impl.setPixel(intArgument(call, 0), intArgument(call, 1), color);
                else
                    impl.setPixel32(intArgument(call, 0), intArgument(call, 1), color);
                call->result.setInt(player, 0);
            }
            break;
        case kBitmapFillRect:
            fillRectangle(call, impl);
            break;
        case kBitmapScroll:
            if (call->argc >= 2) {
                impl.scroll(intArgument(call, 0), intArgument(call, 1));
                impl.markChanged(impl.bounds(), true);
                call->result.setInt(player, 0);
            }
            break;
        case kBitmapFloodFill:
            floodFill(call, impl);
            break;
        case kBitmapColorBounds:
            colorBounds(call, impl);
            break;
        case kBitmapPerlinNoise:
            perlinNoise(call, impl);
            break;
        case kBitmapNoise:
            noise(call, impl);
            break;
        case kBitmapClone:
            setResultNewBitmap(call, protoOfThis(call), BitmapDataImpl::copyOf(player, impl, true));
            break;
        case kBitmapDispose: {
            const SRECT former = impl.bounds();
            impl.dispose();
            impl.markChanged(former, true);
            break;
        }
        case kBitmapCompare:
            compare(call, impl);
            break;
        case kBitmapWidth:
            call->result.setInt(player, impl.width());
            break;
        case kBitmapHeight:
            call->result.setInt(player, impl.height());
            break;
        case kBitmapRectangle:
            call->result = newRectangleObject(call, 0, 0, impl.width(), impl.height());
            break;
        case kBitmapTransparent:
            call->result.setBool(impl.transparent());
            break;
        case kBitmapDraw:
            drawIntoBitmap(call, impl);
            break;
        case kBitmapColorTransform:
            colorTransformBitmap(call, impl);
            break;
        default:
            dispatchBitmapCopyMethod(call, impl);
            break;
    }
}

}  // namespace

BitmapPixels bitmapPixelsOf(const BitmapDataImpl& impl) {
    BitmapPixels view;
    if (impl.pixels() == nullptr)
        return view;
    view.first = impl.pixels();
    view.stride = impl.rowStride();
    view.width = impl.width();
    view.height = impl.height();
    view.transparent = impl.isTransparent();
    return view;
}

void BitmapDataNatives::dispatch(NativeCallInfo* call) {
    if (!call->thisAtom.isObject() || thisObject(call) == nullptr)
        return;
    if (call->methodIndex == kBitmapConstruct) {
        if (call->construct)
            constructBitmap(call);
        return;
    }
    if (call->methodIndex == kBitmapLoadFromLibrary) {
        loadFromLibrary(call);
        return;
    }
    call->result.setInt(call->player, -1);
    BitmapDataImpl* impl = legacyBitmapOf(call, call->thisAtom, preparesPixels(call->methodIndex));
    if (impl == nullptr || (impl->pixels() == nullptr && !impl->hasPendingSource()))
        return;
    runBitmapMethod(call, *impl);
}
