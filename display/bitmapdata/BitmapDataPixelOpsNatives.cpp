// The BitmapData natives of channels, colours and search (copyChannel,
// merge, paletteMap, threshold, compare, getColorBoundsRect, hitTest,
// floodFill), of noise (noise, perlinNoise, pixelDissolve) and of encode.
// Each checks and converts its script arguments, runs the pixel operation
// of render/bitmap/ops (or an encoder of content/images) over the record's
// pixels, and reports what it changed.
#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "content/images/BitmapEncode.h"
#include "display/BitmapObject.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/ColorAlpha.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

using namespace bitmapdataerrors;

namespace {

namespace Abc = PlayerLibraryAbc;

// The record's pixels as the operations address them (none after a failed
// resolve).
BitmapPixels pixelsOf(const BitmapDataImpl& impl) {
    BitmapPixels view;
    if (impl.pixels() == nullptr) {
        return view;
    }
    view.first = impl.pixels();
    view.stride = impl.rowStride();
    view.width = impl.width();
    view.height = impl.height();
    view.transparent = impl.isTransparent();
    return view;
}

PlayerAvmCore* playerCoreOf(Nerith::ScriptInstance* object) {
    return static_cast<PlayerAvmCore*>(object->core());
}

bool isInstanceOf(Nerith::ScriptInstance* self, Nerith::TaggedValue value, uint32_t classId) {
    return isPlayerClassInstance(playerCoreOf(self), value, classId);
}

// The arguments every source-to-destination native starts with, checked in
// their order: this bitmap, the source, the source rectangle rounded and the
// destination point truncated.
struct SourceToDestination {
    BitmapDataImpl& destination;
    BitmapDataImpl& source;
    SRECT sourceRect;
    SPOINT destinationPoint;

    // What the native reports as changed: the rectangle of the source's size
    // at the destination point, before clipping.
    SRECT changedRect() const { return placedCopyRect(sourceRect, destinationPoint); }
};

SourceToDestination readSourceToDestination(BitmapDataObject* self, Nerith::ScriptInstance* sourceBitmapData,
                                            Nerith::ScriptInstance* sourceRect,
                                            Nerith::ScriptInstance* destPoint) {
    BitmapDataImpl& destination = self->checkValid(true);
    BitmapDataImpl& source = self->checkArgument(sourceBitmapData, "sourceBitmapData", true);
    if (sourceRect == nullptr) {
        nullParameter(self, "sourceRect");
    }
    if (destPoint == nullptr) {
        nullParameter(self, "destPoint");
    }
    return {destination, source, roundRectangleToSRECT(sourceRect), truncatePointToSPOINT(destPoint)};
}

// A palette table: element i of the array as an integer for i below its
// length and 256, else 0.
void readPaletteTable(Nerith::ScriptInstance* array, int32_t* table) {
    Nerith::AvmCore* core = array->core();
    const uint32_t length = std::min<uint32_t>(array->getLengthValue(), 256);
    for (uint32_t i = 0; i < 256; i++) {
        table[i] = i < length ? core->valueToInt32(array->getIndexedProperty(i)) : 0;
    }
}

}  // namespace

void BitmapDataObject::copyChannel(Nerith::ScriptInstance* sourceBitmapData,
                                   Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                   uint32_t sourceChannel, uint32_t destChannel) {
    SourceToDestination args = readSourceToDestination(this, sourceBitmapData, sourceRect, destPoint);
    ::copyChannel(pixelsOf(args.source), args.sourceRect, args.destinationPoint, pixelsOf(args.destination),
                  sourceChannel, destChannel);
    args.destination.markChanged(args.changedRect(), true);
}

void BitmapDataObject::merge(Nerith::ScriptInstance* sourceBitmapData, Nerith::ScriptInstance* sourceRect,
                             Nerith::ScriptInstance* destPoint, uint32_t redMultiplier,
                             uint32_t greenMultiplier, uint32_t blueMultiplier, uint32_t alphaMultiplier) {
    SourceToDestination args = readSourceToDestination(this, sourceBitmapData, sourceRect, destPoint);
    mergeBitmaps(pixelsOf(args.source), args.sourceRect, args.destinationPoint, pixelsOf(args.destination),
                 {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier});
    args.destination.markChanged(args.changedRect(), true);
}

void BitmapDataObject::paletteMap(Nerith::ScriptInstance* sourceBitmapData,
                                  Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                  Nerith::ScriptInstance* redArray, Nerith::ScriptInstance* greenArray,
                                  Nerith::ScriptInstance* blueArray, Nerith::ScriptInstance* alphaArray) {
    SourceToDestination args = readSourceToDestination(this, sourceBitmapData, sourceRect, destPoint);
    int32_t tables[4][256];
    Nerith::ScriptInstance* arrays[4] = {redArray, greenArray, blueArray, alphaArray};
    const int32_t* used[4] = {};
    for (int i = 0; i < 4; i++) {
        if (arrays[i] != nullptr) {
            readPaletteTable(arrays[i], tables[i]);
            used[i] = tables[i];
        }
    }
    ::paletteMap(pixelsOf(args.source), args.sourceRect, args.destinationPoint, pixelsOf(args.destination),
                 {used[0], used[1], used[2], used[3]});
    args.destination.markChanged(args.changedRect(), true);
}

uint32_t BitmapDataObject::threshold(Nerith::ScriptInstance* sourceBitmapData,
                                     Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                     Nerith::String* operation, uint32_t threshold, uint32_t color,
                                     uint32_t mask, bool copySource) {
    SourceToDestination args = readSourceToDestination(this, sourceBitmapData, sourceRect, destPoint);
    if (operation == nullptr) {
        nullParameter(this, "operationStr");
    }
    ThresholdTest test = ThresholdTest::less;
    bool known = false;
    for (size_t i = 0; i < std::size(kThresholdTestNames) && !known; i++) {
        if (operation->equalsLatin1(kThresholdTestNames[i].data(), int32_t(kThresholdTestNames[i].size()))) {
            test = ThresholdTest(i);
            known = true;
        }
    }
    if (!known) {
        wrongType(this, "0", "Operation");
    }
    const uint32_t count =
        ::threshold(pixelsOf(args.source), args.sourceRect, args.destinationPoint, pixelsOf(args.destination),
                    {test, threshold, color, mask, copySource});
    args.destination.markChanged(args.changedRect(), true);
    return count;
}

Nerith::TaggedValue BitmapDataObject::compare(Nerith::ScriptInstance* otherBitmapData) {
    BitmapDataImpl& a = checkValid(true);
    BitmapDataImpl& b = checkArgument(otherBitmapData, "otherBitmapData", true);
    const int32_t outcome = compareBitmaps(pixelsOf(a), pixelsOf(b));
    if (outcome != kCompareDifferent) {
        return core()->intToValue(outcome);
    }
    auto* result =
        new BitmapDataImpl(PlayerAvmCore::getCorePlayerOfObject(this), a.width(), a.height(), true, 0, false);
    writeBitmapDifference(pixelsOf(a), pixelsOf(b), pixelsOf(*result));
    BitmapDataObject* object = BitmapDataClass::of(this)->wrapImpl(result);
    result->release(nullptr);
    return object->toValue();
}

Nerith::ScriptInstance* BitmapDataObject::getColorBoundsRect(uint32_t mask, uint32_t color, bool findColor) {
    BitmapDataImpl& impl = checkValid(true);
    const BitmapPixels pixels = pixelsOf(impl);
    if (!pixels.hasPixels()) {
        return nullptr;
    }
    const PixelBox box = colorBoundsRect(pixels, mask, color, findColor);
    return newScriptRectangle(PlayerToplevel::of(this), box.x, box.y, box.width, box.height);
}

bool BitmapDataObject::hitTest(Nerith::ScriptInstance* firstPoint, uint32_t firstAlphaThreshold,
                               Nerith::TaggedValue secondObject,
                               Nerith::ScriptInstance* secondBitmapDataPoint, uint32_t secondAlphaThreshold) {
    BitmapDataImpl& first = checkValid(true);
    if (firstPoint == nullptr) {
        nullParameter(this, "firstPoint");
    }
    const SPOINT firstAt = truncatePointToSPOINT(firstPoint);
    // The pixels are looked up after every argument is read: reading one may
    // run script that disposes a bitmap.
    if (isInstanceOf(this, secondObject, Abc::Rectangle::kClassId)) {
        const SRECT rect = roundRectangleToSRECT(Nerith::scriptObjectOf(secondObject));
        return hitTestRect(pixelsOf(first), firstAt, firstAlphaThreshold, rect);
    }
    if (isInstanceOf(this, secondObject, Abc::Point::kClassId)) {
        const SPOINT point = truncatePointToSPOINT(Nerith::scriptObjectOf(secondObject));
        return hitTestPoint(pixelsOf(first), firstAt, firstAlphaThreshold, point);
    }
    BitmapDataObject* second = nullptr;
    if (isInstanceOf(this, secondObject, Abc::BitmapData::kClassId)) {
        second = static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(secondObject));
    } else if (isInstanceOf(this, secondObject, Abc::Bitmap::kClassId)) {
        Nerith::ScriptInstance* shown =
            static_cast<BitmapObject*>(Nerith::scriptObjectOf(secondObject))->get_bitmapData();
        second = static_cast<BitmapDataObject*>(shown);
    }
    if (second == nullptr || second->impl() == nullptr || !second->impl()->isValid()) {
        wrongType(this, "0", "BitmapData");
    }
    BitmapDataImpl& secondImpl = second->checkValid(true);
    if (secondBitmapDataPoint == nullptr) {
        nullParameter(this, "secondBitmapDataPoint");
    }
    const SPOINT secondAt = truncatePointToSPOINT(secondBitmapDataPoint);
    return hitTestBitmaps(pixelsOf(first), firstAt, firstAlphaThreshold, pixelsOf(secondImpl), secondAt,
                          secondAlphaThreshold);
}

void BitmapDataObject::floodFill(int32_t x, int32_t y, uint32_t color) {
    BitmapDataImpl& impl = checkValid(true);
    const SRECT changed = ::floodFill(pixelsOf(impl), x, y, color);
    if (!changed.isEmpty()) {
        impl.markChanged(changed, true);
    }
}

void BitmapDataObject::noise(int32_t randomSeed, uint32_t low, uint32_t high, uint32_t channelOptions,
                             bool grayScale) {
    BitmapDataImpl& impl = checkValid(true);
    fillNoise(pixelsOf(impl), {randomSeed, low, high, channelOptions, grayScale});
    impl.markChanged(impl.bounds(), true);
}

void BitmapDataObject::perlinNoise(double baseX, double baseY, uint32_t numOctaves, int32_t randomSeed,
                                   bool stitch, bool fractalNoise, uint32_t channelOptions, bool grayScale,
                                   Nerith::ScriptInstance* offsets) {
    BitmapDataImpl& impl = checkValid(true);
    const uint32_t octaves = std::min(numOctaves, kPerlinMaxOctaves);
    double offsetX[kPerlinMaxOctaves + 1] = {};
    double offsetY[kPerlinMaxOctaves + 1] = {};
    if (offsets != nullptr) {
        const uint32_t given = std::min(offsets->getLengthValue(), octaves);
        for (uint32_t i = 0; i < given; i++) {
            const Nerith::TaggedValue element = offsets->getIndexedProperty(i);
            if (isInstanceOf(this, element, Abc::Point::kClassId)) {
                scriptPointValues(Nerith::scriptObjectOf(element), offsetX[i], offsetY[i]);
            }
        }
    }
    PerlinNoiseArguments arguments{baseX,  baseY,        octaves,        randomSeed,
                                   stitch, fractalNoise, channelOptions, grayScale};
    arguments.offsetX = offsetX;
    arguments.offsetY = offsetY;
    fillPerlinNoise(pixelsOf(impl), arguments);
    impl.markChanged(impl.bounds(), true);
}

int32_t BitmapDataObject::pixelDissolve(Nerith::ScriptInstance* sourceBitmapData,
                                        Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                        int32_t randomSeed, int32_t numPixels, uint32_t fillColor) {
    SourceToDestination args = readSourceToDestination(this, sourceBitmapData, sourceRect, destPoint);
    if (numPixels < 0) {
        negativeParameter(this, "numPixels", numPixels);
    }
    uint32_t fill = fillColor;
    if (PlayerAvmCore::getCorePlayerOfObject(this)->getContentVersion() > 9) {
        fill = multiplyColorByAlpha(fillColor | 0xFF000000u, fillColor >> 24);
    }
    if (!args.destination.isTransparent()) {
        fill |= 0xFF000000u;
    }
    const int32_t seed = ::pixelDissolve(pixelsOf(args.source), args.sourceRect, args.destinationPoint,
                                         pixelsOf(args.destination), {randomSeed, uint32_t(numPixels), fill});
    args.destination.markChanged(args.changedRect(), true);
    return seed;
}

namespace {

namespace PngSlots = Abc::PNGEncoderOptions::Instance;
namespace JpegSlots = Abc::JPEGEncoderOptions::Instance;
namespace JpegXrSlots = Abc::JPEGXREncoderOptions::Instance;
constexpr auto kPngFastCompression =
    Nerith::slotField<bool>(PngSlots::kAnchor, PngSlots::Offset::fastCompression);
constexpr auto kJpegQuality = Nerith::slotField<uint32_t>(JpegSlots::kAnchor, JpegSlots::Offset::quality);
constexpr auto kJpegXrQuantization =
    Nerith::slotField<uint32_t>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::quantization);
constexpr auto kJpegXrColorSpace =
    Nerith::slotField<Nerith::String*>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::colorSpace);
constexpr auto kJpegXrTrimFlexBits =
    Nerith::slotField<uint32_t>(JpegXrSlots::kAnchor, JpegXrSlots::Offset::trimFlexBits);

// null, undefined, false and the integer 0 are no compressor at all.
bool isNoCompressor(Nerith::TaggedValue value) {
    return Nerith::isNullOrUndefined(value) || value == Nerith::kFalseValue ||
           (Nerith::isIntegerValue(value) && Nerith::integerOf(value) == 0);
}

// The internal colour format of a JPEG XR colour-space name; 0 when none.
int32_t jpegXrColorFormatOf(Nerith::String* name) {
    for (const JxrColorSpaceName& space : kJxrColorSpaceNames) {
        if (name->equalsLatin1(space.name)) {
            return space.internalColorFormat;
        }
    }
    return 0;
}

}  // namespace

Nerith::ScriptInstance* BitmapDataObject::encode(Nerith::ScriptInstance* rect, Nerith::TaggedValue compressor,
                                                 Nerith::ScriptInstance* byteArray) {
    auto* given = static_cast<Nerith::ByteArrayObject*>(byteArray);
    if (given != nullptr && given->store().isSharedWithOthers()) {
        sharedByteArray(this);
    }
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr) {
        nullParameter(this, "rectangle");
    }
    if (isNoCompressor(compressor)) {
        nullParameter(this, "compressor");
    }
    const SRECT area = encodeArea(roundRectangleToSRECT(rect), impl.width(), impl.height());
    if (!isEncodableArea(area)) {
        indexOutOfBoundsArgument(this);
    }
    const BitmapPixels pixels = pixelsOf(impl);
    Nerith::ScriptInstance* options = Nerith::scriptObjectOf(compressor);
    EncodedBytes out;
    bool encoded = false;
    if (isInstanceOf(this, compressor, Abc::PNGEncoderOptions::kClassId)) {
        encoded = encodeBitmapAsPng(pixels, area, kPngFastCompression.get(options), out);
    } else if (isInstanceOf(this, compressor, Abc::JPEGEncoderOptions::kClassId)) {
        const uint32_t quality = kJpegQuality.get(options);
        if (quality > 100) {
            indexOutOfBoundsRange(this);
        }
        encoded = encodeBitmapAsJpeg(pixels, area, int32_t(quality), out);
    } else if (isInstanceOf(this, compressor, Abc::JPEGXREncoderOptions::kClassId)) {
        JxrEncoderSettings settings;
        settings.quantization = kJpegXrQuantization.get(options);
        if (settings.quantization > 100) {
            indexOutOfBoundsRange(this);
        }
        Nerith::String* colorSpace = kJpegXrColorSpace.get(options);
        if (colorSpace == nullptr) {
            nullParameter(this, "colorspace");
        }
        settings.internalColorFormat = jpegXrColorFormatOf(colorSpace);
        if (settings.internalColorFormat == 0) {
            invalidParameter(this);
        }
        settings.trimFlexBits = kJpegXrTrimFlexBits.get(options);
        if (settings.trimFlexBits > 255) {
            indexOutOfBoundsRange(this);
        }
        encoded = encodeBitmapAsJpegXr(pixels, area, settings, out);
    } else {
        invalidParameter(this);
    }
    Nerith::ScriptInstance* target = byteArray;
    if (target == nullptr) {
        target = PlayerToplevel::of(this)
                     ->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)
                     ->constructNoArguments();
    }
    // What the encoder wrote before it failed stays, as the array would have
    // received it block by block.
    if (!out.bytes().empty()) {
        static_cast<Nerith::ByteArrayObject*>(target)->store().write(out.bytes().data(),
                                                                     uint32_t(out.bytes().size()));
    }
    if (!encoded) {
        operationFailed(this);
    }
    return target;
}

}  // namespace PlayerScript
