// DisplacementMapFilter (class 1111): the map bitmap and where it lies, the
// channels that move each axis, the scales, the edge mode and its colour.
#include <algorithm>
#include <new>
#include <string_view>

#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/filters/DisplacementMapFilter.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

enum DisplacementField : int32_t {
    kDisplacementMapBitmap,
    kDisplacementMapPoint,
    kDisplacementComponentX,
    kDisplacementComponentY,
    kDisplacementScaleX,
    kDisplacementScaleY,
    kDisplacementMode,
    kDisplacementColor,
    kDisplacementAlpha,
};

constexpr double kMaxDisplacementScale = 65535;

float clampScale(double value) {
    return float(std::clamp(value, -kMaxDisplacementScale, kMaxDisplacementScale));
}

// The stored mode codes; the filter's own mode parsing folds capitals,
// which the legacy classes never did.
int32_t legacyModeFromText(const char* text) {
    const std::string_view name(text != nullptr ? text : "");
    if (name == "clamp")
        return DisplacementMapFilter::kClamp;
    if (name == "ignore")
        return DisplacementMapFilter::kIgnore;
    if (name == "color")
        return DisplacementMapFilter::kColor;
    return DisplacementMapFilter::kWrap;
}

void writeDisplacementField(NativeCallInfo* call, DisplayFilter& record, int32_t field, ScriptAtom value) {
    CorePlayer* player = call->player;
    auto& filter = static_cast<DisplacementMapFilter&>(record);
    switch (field) {
        case kDisplacementMapBitmap:
            // The filter references the record: the map outlives the object.
            if (BitmapDataImpl* map = legacyBitmapOf(call, value, true))
                filter.setMapRecord(map);
            break;
        case kDisplacementMapPoint:
            if (!readLegacyPoint(player, value, filter.mapPointX, filter.mapPointY))
                filter.mapPointX = filter.mapPointY = 0;
            break;
        case kDisplacementComponentX:
            filter.componentX = player->atomToInt(value);
            filter.markMaximaStale();
            break;
        case kDisplacementComponentY:
            filter.componentY = player->atomToInt(value);
            filter.markMaximaStale();
            break;
        case kDisplacementScaleX:
            filter.scaleX = clampScale(player->atomToNumber(value, 0));
            break;
        case kDisplacementScaleY:
            filter.scaleY = clampScale(player->atomToNumber(value, 0));
            break;
        case kDisplacementMode: {
            char* text = player->atomToCString(value);
            filter.mode = legacyModeFromText(text);
            TXgc::systemFree(text);
            break;
        }
        case kDisplacementColor:
            filter.color = withColorBits(filter.color, player->atomToInt(value));
            break;
        case kDisplacementAlpha:
            filter.color = withAlphaFraction(filter.color, player->atomToNumber(value, 0));
            break;
        default:
            break;
    }
}

void readDisplacementField(NativeCallInfo* call, const DisplayFilter& record, int32_t field) {
    CorePlayer* player = call->player;
    const auto& filter = static_cast<const DisplacementMapFilter&>(record);
    switch (field) {
        case kDisplacementMapBitmap:
            if (BitmapDataImpl* map = filter.mapRecord())
                call->result = newLegacyBitmapDataObject(call, map);
            break;
        case kDisplacementMapPoint:
            call->result = newPointObject(call, filter.mapPointX, filter.mapPointY);
            break;
        case kDisplacementComponentX:
            call->result.setInt(player, filter.componentX);
            break;
        case kDisplacementComponentY:
            call->result.setInt(player, filter.componentY);
            break;
        case kDisplacementScaleX:
            setResultNumber(call, filter.scaleX);
            break;
        case kDisplacementScaleY:
            setResultNumber(call, filter.scaleY);
            break;
        case kDisplacementMode:
            call->result.setCString(player, DisplacementMapFilter::modeName(filter.mode),
                                    contentVersion(call));
            break;
        case kDisplacementColor:
            setResultColor(call, filter.color);
            break;
        case kDisplacementAlpha:
            setResultAlpha(call, filter.color);
            break;
        default:
            break;
    }
}

DisplayFilter* makeDisplacementRecord() {
    return new (std::nothrow) DisplacementMapFilter();
}

constexpr int32_t kDisplacementFields[] = {
    kDisplacementMapBitmap,  kDisplacementMapPoint, kDisplacementComponentX,
    kDisplacementComponentY, kDisplacementScaleX,   kDisplacementScaleY,
    kDisplacementMode,       kDisplacementColor,    kDisplacementAlpha,
};

constexpr LegacyFilterClass kDisplacementClass = {
    kNativeKindDisplacementMapFilter,
    kDisplacementFields,
    9,
    kDisplacementFields,
    9,
    &makeDisplacementRecord,
    &writeDisplacementField,
    &readDisplacementField,
    nullptr,
};

}  // namespace

void DisplacementMapFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kDisplacementClass);
}
