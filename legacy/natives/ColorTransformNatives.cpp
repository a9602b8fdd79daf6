// ColorTransform (class 1105): a value object of eight numbers, multipliers
// and offsets per channel, kept as the object's native record.
#include <algorithm>
#include <cmath>

#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

enum ColorTransformMethod : intptr_t {
    kColorTransformConstruct = 0,
    kConcat = 1,
    kFirstValue = 101,
    kLastValue = 116,
    kTransformGetRgb = 117,
    kTransformSetRgb = 118,
};

void deleteColorValues(ScriptObject*, void* record) {
    delete static_cast<LegacyColorValues*>(record);
}

LegacyColorValues* colorValuesOf(ScriptObject* object) {
    const AuxiliaryData* data = object->auxiliaryData();
    return data != nullptr ? static_cast<LegacyColorValues*>(data->nativeData()) : nullptr;
}

// Reads and writes 101..116 in pairs: alpha, red, green, blue multipliers,
// then alpha, red, green, blue offsets.
double LegacyColorValues::*const kValueSlots[] = {
    &LegacyColorValues::alphaMultiplier, &LegacyColorValues::redMultiplier,
    &LegacyColorValues::greenMultiplier, &LegacyColorValues::blueMultiplier,
    &LegacyColorValues::alphaOffset,     &LegacyColorValues::redOffset,
    &LegacyColorValues::greenOffset,     &LegacyColorValues::blueOffset,
};

// The integer part of an offset (NaN 0), for the RGB read.
int32_t offsetBits(double offset) {
    if (std::isnan(offset))
        return 0;
    return int32_t(std::clamp(std::trunc(offset), double(INT32_MIN), double(INT32_MAX)));
}

void constructColorTransform(NativeCallInfo* call) {
    CorePlayer* player = call->player;
    ScriptObject* self = call->construct ? call->thisAtom.objectValue() : nullptr;
    if (self == nullptr)
        return;
    auto* values = new LegacyColorValues();
    if (call->argc >= 8) {
        const auto number = [&](int32_t index) { return player->atomToNumber(call->argv[index], 0); };
        values->redMultiplier = number(0);
        values->greenMultiplier = number(1);
        values->blueMultiplier = number(2);
        values->alphaMultiplier = number(3);
        values->redOffset = number(4);
        values->greenOffset = number(5);
        values->blueOffset = number(6);
        values->alphaOffset = number(7);
    } else if (call->argc == 1) {
        readColorTransformObject(call->argv[0], *values);
    }
    adoptNativeRecord(call, kNativeKindColorTransform, values, &deleteColorValues);
}

void concat(LegacyColorValues& values, const LegacyColorValues& second) {
    const auto channel = [](double& multiplier, double& offset, double secondMultiplier,
                            double secondOffset) {
        offset += multiplier * secondOffset;
        multiplier *= secondMultiplier;
    };
    channel(values.redMultiplier, values.redOffset, second.redMultiplier, second.redOffset);
    channel(values.greenMultiplier, values.greenOffset, second.greenMultiplier, second.greenOffset);
    channel(values.blueMultiplier, values.blueOffset, second.blueMultiplier, second.blueOffset);
    channel(values.alphaMultiplier, values.alphaOffset, second.alphaMultiplier, second.alphaOffset);
}

}  // namespace

void ColorTransformNatives::dispatch(NativeCallInfo* call) {
    if (!call->thisAtom.isObject())
        return;
    if (call->methodIndex == kColorTransformConstruct) {
        constructColorTransform(call);
        return;
    }
    ScriptObject* self = nativeThis(call, kNativeKindColorTransform);
    LegacyColorValues* values = self != nullptr ? colorValuesOf(self) : nullptr;
    if (values == nullptr)
        return;
    CorePlayer* player = call->player;
    const intptr_t method = call->methodIndex;
    if (method == kConcat) {
        LegacyColorValues second;
        if (hasArguments(call, 1) && readColorTransformObject(call->argv[0], second))
            concat(*values, second);
    } else if (method >= kFirstValue && method <= kLastValue) {
        double LegacyColorValues::*slot = kValueSlots[(method - kFirstValue) / 2];
        if ((method - kFirstValue) % 2 == 0)
            call->result.setDouble(player, (*values).*slot);
        else if (hasArguments(call, 1))
            (*values).*slot = player->atomToNumber(call->argv[0], 0);
    } else if (method == kTransformGetRgb) {
        const int32_t rgb = int32_t(uint32_t(offsetBits(values->redOffset)) << 16 |
                                    uint32_t(offsetBits(values->greenOffset)) << 8 |
                                    uint32_t(offsetBits(values->blueOffset)));
        call->result.setInt(player, rgb);
    } else if (method == kTransformSetRgb && hasArguments(call, 1)) {
        const uint32_t rgb = uint32_t(player->atomToInt(call->argv[0]));
        values->redMultiplier = values->greenMultiplier = values->blueMultiplier = 0;
        values->redOffset = double((rgb >> 16) & 0xFF);
        values->greenOffset = double((rgb >> 8) & 0xFF);
        values->blueOffset = double(rgb & 0xFF);
    }
}
