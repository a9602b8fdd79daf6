// BitmapData (class 1100), the operations that read a source bitmap or a
// filter: copy pixels, apply a filter, threshold, pixel dissolve, palette
// map, merge, channel copy, hit test and the filter rectangle.
#include <algorithm>
#include <string_view>

#include "display/bitmapdata/BitmapDataCopy.h"
#include "display/bitmapdata/BitmapDataFilterApply.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/filters/DisplayFilter.h"
#include "display/geometry/ColorAlpha.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/BitmapDataNativeSupport.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeConventions.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/software/Canvas.h"

namespace {

int32_t intArgumentAt(NativeCallInfo* call, int32_t index) {
    return call->player->atomToInt(call->argument(index));
}

void markChangedTriple(BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    impl.markChanged(triple.changedRect(), true);
}

void copyPixels(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    CorePlayer* player = call->player;
    const bool merge = call->argc >= 6 && player->atomToBool(call->argv[5]);
    Canvas* mask = nullptr;
    SPOINT maskPoint{0, 0};
    if (call->argc >= 5) {
        BitmapDataImpl* alpha = legacyBitmapOf(call, call->argv[3], true);
        if (alpha != nullptr && alpha->width() >= 1 && alpha->height() >= 1 && alpha->pixels() != nullptr &&
            alpha->isTransparent()) {
            mask = alpha->canvas();
            if (!readLegacyPoint(player, call->argv[4], maskPoint.x, maskPoint.y))
                maskPoint = SPOINT{0, 0};
        }
    }
    const SRECT changed = PlayerScript::copyBitmapDataPixels(impl, *triple.source, triple.rect, triple.point,
                                                             mask, maskPoint, merge);
    if (!changed.isEmpty())
        impl.markChanged(changed, true);
    call->result.setInt(player, 0);
}

void applyFilter(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    const DisplayFilter* filter = legacyFilterOf(call->argument(3));
    if (filter == nullptr) {
        call->result.setInt(call->player, -5);
        return;
    }
    const PlayerScript::FilterApplyOutcome outcome = PlayerScript::applyBitmapDataFilter(
        impl, *triple.source, *filter, triple.rect, triple.point, contentVersion(call));
    call->result.setInt(call->player, outcome == PlayerScript::FilterApplyOutcome::kApplied ? 0 : -6);
}

// The test named by the text; any other text tests "<".
ThresholdTest thresholdTestOf(CorePlayer* player, ScriptAtom value) {
    ThresholdTest test = ThresholdTest::less;
    char* text = player->atomToCString(value);
    if (text == nullptr || !thresholdTestNamed(text, test))
        test = ThresholdTest::less;
    TXgc::systemFree(text);
    return test;
}

void threshold(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    CorePlayer* player = call->player;
    ThresholdArguments arguments{thresholdTestOf(player, call->argv[3]), uint32_t(intArgumentAt(call, 4)),
                                 call->argc > 5 ? uint32_t(intArgumentAt(call, 5)) : 0u,
                                 call->argc > 6 ? uint32_t(intArgumentAt(call, 6)) : 0xFFFFFFFFu,
                                 call->argc > 7 && player->atomToBool(call->argv[7])};
    const uint32_t count = ::threshold(bitmapPixelsOf(*triple.source), triple.rect, triple.point,
                                       bitmapPixelsOf(impl), arguments);
    markChangedTriple(impl, triple);
    call->result.setDouble(player, double(count));
}

void pixelDissolve(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    uint32_t fill = call->argc > 5 ? uint32_t(intArgumentAt(call, 5)) : 0u;
    if (!impl.isTransparent())
        fill |= 0xFF000000u;
    const uint32_t count = uint32_t(std::max(intArgumentAt(call, 4), 0));
    const int32_t seed = ::pixelDissolve(bitmapPixelsOf(*triple.source), triple.rect, triple.point,
                                         bitmapPixelsOf(impl), {intArgumentAt(call, 3), count, fill});
    markChangedTriple(impl, triple);
    call->result.setInt(call->player, seed);
}

void paletteMap(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    int32_t tables[4][256] = {};
    const int32_t* used[4] = {};
    for (int32_t channel = 0; channel < 4; channel++) {
        const ScriptAtom value = call->argument(3 + channel);
        ScriptObject* array = value.isObject() ? value.objectValue() : nullptr;
        if (array == nullptr)
            continue;
        const int32_t count = std::clamp(array->getArrayLength(), 0, 256);
        for (int32_t i = 0; i < count; i++) {
            ScriptAtom element = ScriptAtom::undefined();
            array->getElement(i, &element);
            tables[channel][i] = call->player->atomToInt(element);
        }
        used[channel] = tables[channel];
    }
    ::paletteMap(bitmapPixelsOf(*triple.source), triple.rect, triple.point, bitmapPixelsOf(impl),
                 {used[0], used[1], used[2], used[3]});
    markChangedTriple(impl, triple);
}

void merge(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    auto multiplier = [&](int32_t index) { return uint32_t(std::clamp(intArgumentAt(call, index), 0, 256)); };
    const MergeMultipliers multipliers{multiplier(3), multiplier(4), multiplier(5),
                                       call->argc > 6 ? multiplier(6) : 256u};
    mergeBitmaps(bitmapPixelsOf(*triple.source), triple.rect, triple.point, bitmapPixelsOf(impl),
                 multipliers);
    markChangedTriple(impl, triple);
}

void copyChannelOf(NativeCallInfo* call, BitmapDataImpl& impl, const BitmapSourceTriple& triple) {
    ::copyChannel(bitmapPixelsOf(*triple.source), triple.rect, triple.point, bitmapPixelsOf(impl),
                  uint32_t(intArgumentAt(call, 3)), uint32_t(intArgumentAt(call, 4)));
    markChangedTriple(impl, triple);
}

// The second object is tried as a rectangle, a point, then a bitmap.
void hitTest(NativeCallInfo* call, BitmapDataImpl& impl) {
    CorePlayer* player = call->player;
    SPOINT first;
    if (!readLegacyPoint(player, call->argv[0], first.x, first.y)) {
        call->result.setInt(player, -2);
        return;
    }
    const uint32_t firstThreshold = uint32_t(std::clamp(intArgumentAt(call, 1), 0, 255));
    SRECT rect;
    SPOINT point;
    if (readLegacyRectangle(player, call->argv[2], rect)) {
        call->result.setBool(hitTestRect(bitmapPixelsOf(impl), first, firstThreshold, rect));
        return;
    }
    if (readLegacyPoint(player, call->argv[2], point.x, point.y)) {
        call->result.setBool(hitTestPoint(bitmapPixelsOf(impl), first, firstThreshold, point));
        return;
    }
    BitmapDataImpl* second = legacyBitmapOf(call, call->argv[2], true);
    if (second == nullptr || second->pixels() == nullptr) {
        call->result.setInt(player, -3);
        return;
    }
    SPOINT secondAt{0, 0};
    uint32_t secondThreshold = 1;
    if (call->argc >= 4) {
        if (!readLegacyPoint(player, call->argv[3], secondAt.x, secondAt.y)) {
            call->result.setInt(player, -4);
            return;
        }
        if (call->argc >= 5)
            secondThreshold = uint32_t(std::clamp(intArgumentAt(call, 4), 0, 255));
    }
    call->result.setBool(hitTestBitmaps(bitmapPixelsOf(impl), first, firstThreshold, bitmapPixelsOf(*second),
                                        secondAt, secondThreshold));
}

void filterRect(NativeCallInfo* call, BitmapDataImpl& impl) {
    SRECT rect;
    if (call->argc < 2 || !readLegacyRectangle(call->player, call->argv[0], rect))
        return;
    const DisplayFilter* filter = legacyFilterOf(call->argv[1]);
    if (filter == nullptr) {
        call->result.setInt(call->player, -2);
        return;
    }
    SRECT from;
    srectIntersect(from, rect, impl.bounds());
    SRECT covered = SRECT{0, 0, 0, 0};
    if (!from.isEmpty() && from.xmin < from.xmax && from.ymin < from.ymax)
        filter->calcBounds(impl.bounds(), from, covered, 1, FilterScale());
    if (covered.isEmpty())
        covered = SRECT{0, 0, 0, 0};
    call->result = newRectangleObject(call, covered.xmin, covered.ymin, double(covered.xmax) - covered.xmin,
                                      double(covered.ymax) - covered.ymin);
}

// The least argument count of each operation that starts with a source
// triple.
int32_t tripleArgumentsNeeded(intptr_t index) {
    switch (index) {
        case kBitmapCopyPixels:
            return 3;
        case kBitmapApplyFilter:
        case kBitmapPaletteMap:
            return 4;
        case kBitmapThreshold:
        case kBitmapPixelDissolve:
        case kBitmapCopyChannel:
            return 5;
        case kBitmapMerge:
            return 6;
        default:
            return 0;
    }
}

}  // namespace

SRECT BitmapSourceTriple::changedRect() const {
    const SRECT placed = placedCopyRect(rect, point);
    return SRECT{std::min(placed.xmin, placed.xmax), std::max(placed.xmin, placed.xmax),
                 std::min(placed.ymin, placed.ymax), std::max(placed.ymin, placed.ymax)};
}

int32_t readBitmapSourceTriple(NativeCallInfo* call, BitmapSourceTriple& out) {
    out.source = legacyBitmapOf(call, call->argument(0), true);
    if (out.source == nullptr)
        return -2;
    if (out.source->pixels() == nullptr)
        return -3;
    if (!readLegacyRectangle(call->player, call->argument(1), out.rect))
        return -4;
    if (!readLegacyPoint(call->player, call->argument(2), out.point.x, out.point.y))
        out.point = SPOINT{0, 0};
    return 0;
}

bool dispatchBitmapCopyMethod(NativeCallInfo* call, BitmapDataImpl& impl) {
    const intptr_t index = call->methodIndex;
    if (index == kBitmapHitTest) {
        if (call->argc >= 3)
            hitTest(call, impl);
        return true;
    }
    if (index == kBitmapFilterRect) {
        filterRect(call, impl);
        return true;
    }
    const int32_t needed = tripleArgumentsNeeded(index);
    if (needed == 0)
        return false;
    if (call->argc < needed)
        return true;
    BitmapSourceTriple triple;
    if (const int32_t status = readBitmapSourceTriple(call, triple); status != 0) {
        call->result.setInt(call->player, status);
        return true;
    }
    switch (index) {
        case kBitmapCopyPixels:
            copyPixels(call, impl, triple);
            break;
        case kBitmapApplyFilter:
            applyFilter(call, impl, triple);
            break;
        case kBitmapThreshold:
            threshold(call, impl, triple);
            break;
        case kBitmapPixelDissolve:
            pixelDissolve(call, impl, triple);
            break;
        case kBitmapPaletteMap:
            paletteMap(call, impl, triple);
            break;
        case kBitmapMerge:
            merge(call, impl, triple);
            break;
        case kBitmapCopyChannel:
            copyChannelOf(call, impl, triple);
            break;
        default:
            break;
    }
    return true;
}
