// The BitmapData natives that move many pixels: copyPixels, fillRect,
// scroll, getPixels, copyPixelsToByteArray, setPixels, getVector,
// setVector, histogram and colorTransform. Script values are straight
// colours; the record stores them premultiplied when transparent.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>

#include "display/bitmapdata/BitmapDataCanvas.h"
#include "display/bitmapdata/BitmapDataCopy.h"
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataGeometry.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/RenderThreadPool.h"
#include "render/software/SurfacePixels.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace errors = bitmapdataerrors;

namespace {

// Blits of more pixels than this run in bands on the render threads.
constexpr int64_t kBandedBlitPixels = 65536;

// The rounded rectangle clipped to the bitmap (empty when they miss).
SRECT clippedToBitmap(const BitmapDataImpl& impl, Nerith::ScriptInstance* rect) {
    SRECT clipped;
    srectIntersect(clipped, roundRectangleToSRECT(rect), impl.bounds());
    if (!clipped.isEmpty() && (clipped.xmin >= clipped.xmax || clipped.ymin >= clipped.ymax))
        clipped.setEmpty();
    return clipped;
}

int64_t areaOf(const SRECT& rect) {
    return rect.isEmpty() ? 0 : int64_t(rect.xmax - rect.xmin) * (rect.ymax - rect.ymin);
}

bool overlapsWithEdges(const SRECT& a, const SRECT& b) {
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// A copy within one bitmap reads rows the copy writes when the destination
// comes after the source's top-left corner; banded copies of large
// overlapping areas read rows other bands write.
bool needsSourceCopy(const SRECT& source, SPOINT to, RenderThreadPool* threads) {
    const bool after = to.y > source.ymin || (to.y == source.ymin && to.x > source.xmin);
    if (to.x >= source.xmin && to.x <= source.xmax && to.y >= source.ymin && to.y <= source.ymax && after)
        return true;
    const int64_t area = areaOf(source);
    const SRECT destination{to.x, int32_t(int64_t(to.x) + (source.xmax - source.xmin)), to.y,
                            int32_t(int64_t(to.y) + (source.ymax - source.ymin))};
    return threads != nullptr && threads->processorCount() >= 2 && area > kBandedBlitPixels &&
           overlapsWithEdges(source, destination);
}

// The fast path of copyPixels between canvases of one format in replace
// mode without an alpha bitmap: blitCanvasRect's kernel stores each source
// word as it is then, so whole rows are copied (the same bytes). The
// destination rectangle written goes to `changed`.
void copyRowsOfOneFormat(Canvas& source, Canvas& destination, SRECT from, SPOINT to, SRECT& changed) {
    SRECT into{to.x, saturateToInt32(int64_t(to.x) + (int64_t(from.xmax) - from.xmin)), to.y,
               saturateToInt32(int64_t(to.y) + (int64_t(from.ymax) - from.ymin))};
    if (!clipBlitRects(source.width(), source.height(), destination, from, into))
        return;
    const size_t rowBytes = size_t(from.xmax - from.xmin) * 4;
    for (int32_t row = 0; row < from.ymax - from.ymin; row++) {
        int32_t stride = 0;
        const uint8_t* read = canvasPixelAddress(source, SPOINT{from.xmin, from.ymin + row}, stride);
        uint8_t* write = canvasPixelAddress(destination, SPOINT{into.xmin, into.ymin + row}, stride);
        std::memmove(write, read, rowBytes);
    }
    changed = into;
}

// One row of `count` words set to `word`, four at a time where SSE2 is
// the baseline.
void fillWords(uint32_t* out, int32_t count, uint32_t word) {
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int32_t(word));
    for (; x + 16 <= count; x += 16) {
        auto* at = reinterpret_cast<__m128i*>(out + x);
        _mm_storeu_si128(at, four);
        _mm_storeu_si128(at + 1, four);
        _mm_storeu_si128(at + 2, four);
        _mm_storeu_si128(at + 3, four);
    }
    for (; x + 4 <= count; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
#endif
    for (; x < count; x++)
        out[x] = word;
}

// fillCanvasRect's result for a 32-bit canvas, a row at a time.
void fillRows(BitmapDataImpl& impl, const SRECT& area, uint32_t stored) {
    SRECT clipped;
    srectIntersect(clipped, area, impl.bounds());
    if (clipped.isEmpty() || clipped.xmin >= clipped.xmax || clipped.ymin >= clipped.ymax)
        return;
    for (int32_t y = clipped.ymin; y < clipped.ymax; y++)
        fillWords(impl.row(y) + clipped.xmin, clipped.xmax - clipped.xmin, stored);
}

uint32_t byteSwapped(uint32_t word) {
    return __builtin_bswap32(word);
}

}  // namespace

SRECT copyBitmapDataPixels(BitmapDataImpl& impl, BitmapDataImpl& source, SRECT from, SPOINT to, Canvas* mask,
                           SPOINT maskPoint, bool mergeAlpha) {
    if (from.isEmpty() || from.xmin >= from.xmax || from.ymin >= from.ymax)
        return SRECT::empty();
    RenderThreadPool* threads = impl.renderThreads();
    Canvas* sourceCanvas = source.canvas();
    std::unique_ptr<Canvas> temporary;
    if (&source == &impl && needsSourceCopy(from, to, threads)) {
        // Only the part inside the bitmap is copied, at its offset.
        SRECT inside;
        srectIntersect(inside, from, source.bounds());
        if (inside.isEmpty() || inside.xmin >= inside.xmax || inside.ymin >= inside.ymax)
            return SRECT::empty();
        temporary = requestBitmapDataCanvas(inside.xmax - inside.xmin, inside.ymax - inside.ymin,
                                            source.canvas()->pixelFormat(), BitmapDataImpl::kCopyCanvasFlags);
        if (!temporary || !temporary->hasPixels() || !temporary->lock(nullptr, 0))
            return SRECT::empty();
        BlitSource whole(*source.canvas());
        blitCanvasRect(whole, *temporary, inside, SPOINT{0, 0}, nullptr, nullptr, true, nullptr, threads);
        to = SPOINT{int32_t(int64_t(to.x) + (inside.xmin - from.xmin)),
                    int32_t(int64_t(to.y) + (inside.ymin - from.ymin))};
        if (mask != nullptr)
            maskPoint = SPOINT{int32_t(int64_t(maskPoint.x) + (inside.xmin - from.xmin)),
                               int32_t(int64_t(maskPoint.y) + (inside.ymin - from.ymin))};
        from = SRECT{0, inside.xmax - inside.xmin, 0, inside.ymax - inside.ymin};
        sourceCanvas = temporary.get();
    }
    SRECT changed = SRECT::empty();
    if (!mergeAlpha && mask == nullptr && sourceCanvas->pixelFormat() == impl.canvas()->pixelFormat()) {
        copyRowsOfOneFormat(*sourceCanvas, *impl.canvas(), from, to, changed);
    } else {
        BlitSource blit(*sourceCanvas);
        blitCanvasRect(blit, *impl.canvas(), from, to, mask, mask != nullptr ? &maskPoint : nullptr,
                       !mergeAlpha, &changed, threads);
    }
    if (temporary)
        temporary->unlock(0);
    return changed;
}

void BitmapDataObject::copyPixels(Nerith::ScriptInstance* sourceBitmapData,
                                  Nerith::ScriptInstance* sourceRect, Nerith::ScriptInstance* destPoint,
                                  Nerith::ScriptInstance* alphaBitmapData, Nerith::ScriptInstance* alphaPoint,
                                  bool mergeAlpha) {
    BitmapDataImpl& impl = checkValid(true);
    BitmapDataImpl& source = checkArgument(sourceBitmapData, "sourceBitmapData", true);
    if (sourceRect == nullptr)
        errors::nullParameter(this, "sourceRect");
    if (destPoint == nullptr)
        errors::nullParameter(this, "destPoint");
    SRECT from = roundRectangleToSRECT(sourceRect);
    SPOINT to = truncatePointToSPOINT(destPoint);
    Canvas* mask = nullptr;
    SPOINT maskPoint{0, 0};
    if (alphaBitmapData != nullptr) {
        BitmapDataImpl& alpha = checkArgument(alphaBitmapData, "alphaBitmapData", true);
        if (alpha.width() > 0 && alpha.height() > 0 && alpha.pixels() != nullptr && alpha.isTransparent())
            mask = alpha.canvas();
        if (alphaPoint != nullptr)
            maskPoint = truncatePointToSPOINT(alphaPoint);
    }
    const SRECT changed = copyBitmapDataPixels(impl, source, from, to, mask, maskPoint, mergeAlpha);
    if (!changed.isEmpty())
        impl.markChanged(changed, true);
}

void BitmapDataObject::fillRect(Nerith::ScriptInstance* rect, uint32_t color) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    const SRECT area = roundRectangleToSRECT(rect);
    fillRows(impl, area, impl.storedFromStraight(color));
    impl.markChanged(area, true);
}

void BitmapDataObject::scroll(int32_t x, int32_t y) {
    BitmapDataImpl& impl = checkValid(true);
    impl.scroll(x, y);
    impl.markChanged(impl.bounds(), true);
}

Nerith::ScriptInstance* BitmapDataObject::getPixels(Nerith::ScriptInstance* rect) {
    checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    Nerith::Toplevel* toplevel = this->toplevel();
    Nerith::ScriptInstance* bytes =
        toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId)->constructNoArguments();
    copyPixelsToByteArray(rect, bytes);
    return bytes;
}

void BitmapDataObject::copyPixelsToByteArray(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* data) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    if (data == nullptr)
        errors::nullParameter(this, "data");
    const SRECT area = clippedToBitmap(impl, rect);
    if (area.isEmpty())
        return;
    if (impl.pixels() == nullptr)
        errors::invalidBitmapData(this);
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(data)->store();
    const uint32_t position = store.position();
    const int64_t width = area.xmax - area.xmin;
    // In 64 bits: a total past what a byte array can hold is refused by the
    // array itself (its own memory error), never wrapped to a short length.
    const uint64_t count = uint64_t(4) * uint64_t(width) * uint64_t(area.ymax - area.ymin);
    const uint64_t end = uint64_t(position) + count;
    if (end > UINT32_MAX)
        store.ensureCapacity(UINT32_MAX);
    if (store.length() < end)
        store.setLength(uint32_t(end));
    uint8_t* out = store.writableBytes() + position;
    const bool little = store.isLittleEndian();
    for (int32_t y = area.ymin; y < area.ymax; y++) {
        const uint32_t* row = impl.row(y) + area.xmin;
        for (int64_t x = 0; x < width; x++) {
            const uint32_t straight = impl.straightFromStored(row[x]);
            const uint32_t word = little ? straight : byteSwapped(straight);
            std::memcpy(out, &word, 4);
            out += 4;
        }
    }
    store.setPosition(uint32_t(end));
}

void BitmapDataObject::setPixels(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* inputByteArray) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    if (inputByteArray == nullptr)
        errors::nullParameter(this, "inputByteArray");
    const SRECT area = clippedToBitmap(impl, rect);
    if (area.isEmpty())
        return;
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(inputByteArray)->store();
    const uint32_t width = uint32_t(area.xmax - area.xmin);
    const bool big = !store.isLittleEndian();
    for (int32_t y = area.ymin; y < area.ymax; y++) {
        uint32_t* row = impl.row(y) + area.xmin;
        if (store.available() >= 4 * width) {
            store.read(row, 4 * width);
            for (uint32_t x = 0; x < width; x++)
                row[x] = impl.storedFromStraight(big ? byteSwapped(row[x]) : row[x]);
        } else {
            // Short of a whole row: pixel by pixel, so that running out
            // raises the stream's EOFError; what was read is stored
            // converted, the rest of the row keeps its pixels.
            for (uint32_t x = 0; x < width; x++)
                row[x] = impl.storedFromStraight(store.readUnsignedInt());
        }
    }
    impl.markChanged(area, true);
}

Nerith::ScriptInstance* BitmapDataObject::getVector(Nerith::ScriptInstance* rect) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    const SRECT area = clippedToBitmap(impl, rect);
    Nerith::Toplevel* toplevel = this->toplevel();
    auto* vector = static_cast<Nerith::UIntVectorObject*>(Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), uint32_t(areaOf(area))));
    uint32_t index = 0;
    for (int32_t y = area.isEmpty() ? 0 : area.ymin; y < (area.isEmpty() ? 0 : area.ymax); y++) {
        const uint32_t* row = impl.row(y);
        for (int32_t x = area.xmin; x < area.xmax; x++)
            vector->storeElement(index++, impl.straightFromStored(row[x]));
    }
    return vector;
}

void BitmapDataObject::setVector(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* inputVector) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    if (inputVector == nullptr)
        errors::nullParameter(this, "imputVector");
    const SRECT area = clippedToBitmap(impl, rect);
    auto* vector = static_cast<Nerith::UIntVectorObject*>(inputVector);
    if (vector->getLength() < uint64_t(areaOf(area)))
        errors::indexOutOfBoundsRange(this);
    if (area.isEmpty())
        return;
    uint32_t index = 0;
    for (int32_t y = area.ymin; y < area.ymax; y++) {
        uint32_t* row = impl.row(y);
        for (int32_t x = area.xmin; x < area.xmax; x++)
            row[x] = impl.storedFromStraight(vector->elementAt(index++));
    }
    impl.markChanged(area, true);
}

Nerith::ScriptInstance* BitmapDataObject::histogram(Nerith::ScriptInstance* hRect) {
    BitmapDataImpl& impl = checkValid(true);
    const SRECT area = hRect != nullptr ? clippedToBitmap(impl, hRect) : impl.bounds();
    // Counts of red, green, blue and alpha values, in that order.
    double counts[4][256] = {};
    for (int32_t y = area.isEmpty() ? 0 : area.ymin; y < (area.isEmpty() ? 0 : area.ymax); y++) {
        const uint32_t* row = impl.row(y);
        for (int32_t x = area.xmin; x < area.xmax; x++) {
            const uint32_t pixel = impl.straightFromStored(row[x]);
            counts[0][(pixel >> 16) & 255] += 1;
            counts[1][(pixel >> 8) & 255] += 1;
            counts[2][pixel & 255] += 1;
            counts[3][pixel >> 24] += 1;
        }
    }
    Nerith::Toplevel* toplevel = this->toplevel();
    Nerith::ClassClosure* numbers = toplevel->builtinClass(Nerith::kBuiltinClassNumber);
    auto* result = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(
        toplevel, Nerith::VectorClass::getTypedVectorClass(toplevel, numbers), 4));
    for (uint32_t channel = 0; channel < 4; channel++) {
        auto* vector =
            static_cast<Nerith::DoubleVectorObject*>(Nerith::VectorClass::newVector(toplevel, numbers, 256));
        for (uint32_t value = 0; value < 256; value++)
            vector->storeElement(value, counts[channel][value]);
        result->storeElement(channel, vector->toValue());
    }
    return result;
}

void BitmapDataObject::colorTransform(Nerith::ScriptInstance* rect, Nerith::ScriptInstance* colorTransform) {
    BitmapDataImpl& impl = checkValid(true);
    if (rect == nullptr)
        errors::nullParameter(this, "rect");
    if (colorTransform == nullptr)
        errors::nullParameter(this, "colorTransform");
    ColorTransform transform;
    scriptColorTransformToRecord(colorTransform, transform);
    impl.colorTransform(roundRectangleToSRECT(rect), transform);
}

}  // namespace PlayerScript
