#include "legacy/natives/FilterNativeSupport.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "display/filters/DisplayFilter.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeConventions.h"
#include "player/CorePlayer.h"

namespace {

// Legacy kinds by DisplayFilter::Kind (drop shadow 0 .. displacement map 8).
constexpr uint8_t kLegacyKindOfType[] = {
    kNativeKindDropShadowFilter,  kNativeKindBlurFilter,          kNativeKindGlowFilter,
    kNativeKindBevelFilter,       kNativeKindGradientGlowFilter,  kNativeKindConvolutionFilter,
    kNativeKindColorMatrixFilter, kNativeKindGradientBevelFilter, kNativeKindDisplacementMapFilter,
};

}  // namespace

uint8_t legacyKindOfFilter(const DisplayFilter& filter) {
    const int32_t type = filter.filterType();
    return type >= 0 && type < int32_t(std::size(kLegacyKindOfType)) ? kLegacyKindOfType[type] : 0;
}

bool isLegacyFilterKind(uint8_t kind) {
    return kind >= kNativeKindDropShadowFilter && kind <= kNativeKindDisplacementMapFilter;
}

DisplayFilter* legacyFilterOf(ScriptAtom value) {
    ScriptObject* object = value.isObject() ? value.objectValue() : nullptr;
    if (object == nullptr || !isLegacyFilterKind(object->kind()))
        return nullptr;
    return static_cast<DisplayFilter*>(object->auxiliaryData()->nativeData());
}

void destroyLegacyFilterRecord(ScriptObject*, void* record) {
    delete static_cast<DisplayFilter*>(record);
}

void attachLegacyFilter(ScriptObject* object, DisplayFilter* filter) {
    object->setKind(legacyKindOfFilter(*filter));
    object->setNativeData(filter);
    object->setNativeDataDestructor(&destroyLegacyFilterRecord);
}

uint32_t withColorBits(uint32_t word, int32_t color) {
    return (word & 0xFF000000u) | (uint32_t(color) & 0xFFFFFFu);
}

uint32_t withAlphaFraction(uint32_t word, double alpha) {
    uint32_t byte = 0;
    if (alpha > 1)
        byte = 255;
    else if (alpha >= 0)
        byte = uint32_t(alpha * 255);
    return (word & 0xFFFFFFu) | (byte << 24);
}

double clampBlurSize(double value) {
    return std::isnan(value) ? value : std::clamp(value, 0.0, 255.0);
}

int32_t strengthFixed(double value) {
    const double scaled = value * 256;
    if (!(scaled > 0))
        return 0;
    return scaled >= 65280 ? 65280 : int32_t(scaled);
}

int32_t clampQuality(int32_t value) {
    return std::clamp(value, 0, 15);
}

void setResultColor(NativeCallInfo* call, uint32_t word) {
    call->result.setInt(call->player, int32_t(word & 0xFFFFFFu));
}

void setResultAlpha(NativeCallInfo* call, uint32_t word) {
    call->result.setDouble(call->player, (word >> 24) / 255.0);
}

void setResultNumber(NativeCallInfo* call, double value) {
    call->result.setDouble(call->player, value);
}

void constructLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass,
                           DisplayFilter* record) {
    ScriptObject* self = call->thisAtom.objectValue();
    if (record == nullptr || self == nullptr) {
        delete record;
        failConstruction(call);
        return;
    }
    const int32_t count = std::min(call->argc, filterClass.constructorCount);
    for (int32_t index = 0; index < count; index++)
        filterClass.writeField(call, *record, filterClass.constructorFields[index], call->argv[index]);
    if (filterClass.finishConstruction != nullptr)
        filterClass.finishConstruction(call, *record);
    attachLegacyFilter(self, record);
}

void accessLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass, DisplayFilter& filter) {
    const intptr_t index = call->methodIndex;
    if (index < 1 || index > intptr_t(filterClass.accessorCount) * 2)
        return;
    const int32_t field = filterClass.accessorFields[(index - 1) / 2];
    if (index % 2 == 1)
        filterClass.readField(call, filter, field);
    else
        filterClass.writeField(call, filter, field, call->argument(0));
}

void dispatchLegacyFilter(NativeCallInfo* call, const LegacyFilterClass& filterClass) {
    if (!call->thisAtom.isObject() || thisObject(call) == nullptr)
        return;
    if (call->methodIndex == 0) {
        if (call->construct)
            constructLegacyFilter(call, filterClass, filterClass.makeDefault());
        return;
    }
    ScriptObject* self = nativeThis(call, filterClass.kind);
    DisplayFilter* filter = self != nullptr ? legacyFilterOf(call->thisAtom) : nullptr;
    if (filter != nullptr)
        accessLegacyFilter(call, filterClass, *filter);
}
