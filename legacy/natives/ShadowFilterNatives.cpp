// The drop-shadow family of legacy filters over one record layout
// (DropShadowFilter): drop shadow (class 1101), glow (1103), bevel (1107),
// gradient glow and gradient bevel (1108, constructed at index 0 and 1000).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "display/filters/DropShadowFilter.h"
#include "display/geometry/FixedPoint.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"

namespace {

enum ShadowField : int32_t {
    kShadowDistance,
    kShadowAngle,
    kShadowColor,
    kShadowAlpha,
    kShadowSecondColor,  // a bevel's shadow colour
    kShadowSecondAlpha,
    kShadowBlurX,
    kShadowBlurY,
    kShadowStrength,
    kShadowQuality,
    kShadowInner,
    kShadowKnockout,
    kShadowHideObject,
    kShadowType,
    kShadowColors,
    kShadowAlphas,
    kShadowRatios,
};

// The bevel type text: "inner" sets inner, "outer" clears both flags, any
// other text makes it full.
void writeBevelType(NativeCallInfo* call, DropShadowFilter& filter, ScriptAtom value) {
    char* text = call->player->atomToCString(value);
    const char* name = text != nullptr ? text : "";
    filter.inner = std::strcmp(name, "inner") == 0 ? 1 : 0;
    filter.onTop = std::strcmp(name, "inner") == 0 || std::strcmp(name, "outer") == 0 ? 0 : 1;
    TXgc::systemFree(text);
}

const char* bevelTypeName(const DropShadowFilter& filter) {
    return filter.onTop ? "full" : filter.inner ? "inner" : "outer";
}

// ---- Gradient stops ----
// Writes of the stop arrays need an object; an alpha the array does not
// hold makes its stop opaque.

ScriptObject* stopArrayOf(ScriptAtom value) {
    return value.isObject() ? value.objectValue() : nullptr;
}

ScriptAtom elementOf(ScriptObject* array, int32_t index) {
    ScriptAtom element = ScriptAtom::undefined();
    array->getElement(index, &element);
    return element;
}

void writeStopColors(NativeCallInfo* call, GradientFilter& filter, ScriptAtom value) {
    ScriptObject* array = stopArrayOf(value);
    if (array == nullptr)
        return;
    const int32_t count = std::clamp(array->getArrayLength(), 0, GradientFilter::kMaxStops);
    filter.colorCount = uint8_t(count);
    for (int32_t i = 0; i < count; i++)
        filter.colors[i] = withColorBits(filter.colors[i], call->player->atomToInt(elementOf(array, i)));
}

void writeStopAlphas(NativeCallInfo* call, GradientFilter& filter, ScriptAtom value) {
    if (!value.isObject())
        return;
    ScriptObject* array = stopArrayOf(value);
    const int32_t length = array != nullptr ? array->getArrayLength() : 0;
    for (int32_t i = 0; i < filter.colorCount; i++) {
        int32_t alpha = 255;
        if (i < length) {
            const double number = call->player->atomToNumber(elementOf(array, i), 0);
            alpha = std::isnan(number) ? 0 : int32_t(std::clamp(number * 255 + 0.5, 0.0, 255.0));
        }
        filter.colors[i] = (filter.colors[i] & 0xFFFFFFu) | (uint32_t(alpha) << 24);
    }
}

void writeStopRatios(NativeCallInfo* call, GradientFilter& filter, ScriptAtom value) {
    ScriptObject* array = stopArrayOf(value);
    if (array == nullptr)
        return;
    filter.colorCount = uint8_t(std::clamp(array->getArrayLength(), 0, int32_t(filter.colorCount)));
    for (int32_t i = 0; i < filter.colorCount; i++)
        filter.ratios[i] = uint8_t(std::clamp(call->player->atomToInt(elementOf(array, i)), 0, 255));
}

// A new array of count values of the stops.
template <class Value>
void setResultStopArray(NativeCallInfo* call, const GradientFilter& filter, Value valueOf) {
    call->result.setNewArray(call->player);
    ScriptObject* array = call->result.objectValue();
    for (int32_t i = 0; i < filter.colorCount; i++) {
        ScriptAtom element;
        valueOf(element, i);
        array->pushElement(element, 0);
    }
}

void readStops(NativeCallInfo* call, const GradientFilter& filter, int32_t field) {
    CorePlayer* player = call->player;
    if (field == kShadowColors)
        setResultStopArray(call, filter, [&](ScriptAtom& out, int32_t i) {
            out.setInt(player, int32_t(filter.colors[i] & 0xFFFFFFu));
        });
    else if (field == kShadowAlphas)
        setResultStopArray(call, filter, [&](ScriptAtom& out, int32_t i) {
            out.setDouble(player, (filter.colors[i] >> 24) / 255.0);
        });
    else
        setResultStopArray(call, filter,
                           [&](ScriptAtom& out, int32_t i) { out.setInt(player, filter.ratios[i]); });
}

// ---- Fields ----

void writeShadowField(NativeCallInfo* call, DisplayFilter& record, int32_t field, ScriptAtom value) {
    CorePlayer* player = call->player;
    auto& filter = static_cast<DropShadowFilter&>(record);
    switch (field) {
        case kShadowDistance:
            filter.distance = player->atomToNumber(value, 0);
            break;
        case kShadowAngle:
            filter.angle = degreesToRadians(player->atomToNumber(value, 0));
            break;
        case kShadowColor:
            filter.color = withColorBits(filter.color, player->atomToInt(value));
            break;
        case kShadowAlpha:
            filter.color = withAlphaFraction(filter.color, player->atomToNumber(value, 0));
            break;
        case kShadowSecondColor:
            filter.shadowColor = withColorBits(filter.shadowColor, player->atomToInt(value));
            break;
        case kShadowSecondAlpha:
            filter.shadowColor = withAlphaFraction(filter.shadowColor, player->atomToNumber(value, 0));
            break;
        case kShadowBlurX:
            filter.blurX = clampBlurSize(player->atomToNumber(value, 0));
            break;
        case kShadowBlurY:
            filter.blurY = clampBlurSize(player->atomToNumber(value, 0));
            break;
        case kShadowStrength:
            filter.strength = strengthFixed(player->atomToNumber(value, 0));
            break;
        case kShadowQuality:
            filter.quality = clampQuality(player->atomToInt(value));
            break;
        case kShadowInner:
            filter.inner = player->atomToBool(value) ? 1 : 0;
            break;
        case kShadowKnockout:
            filter.knockout = player->atomToBool(value) ? 1 : 0;
            break;
        case kShadowHideObject:
            filter.compositeSource = player->atomToBool(value) ? 0 : 1;
            break;
        case kShadowType:
            writeBevelType(call, filter, value);
            break;
        case kShadowColors:
        case kShadowAlphas:
        case kShadowRatios: {
            auto& gradient = static_cast<GradientFilter&>(record);
            if (field == kShadowColors)
                writeStopColors(call, gradient, value);
            else if (field == kShadowAlphas)
                writeStopAlphas(call, gradient, value);
            else
                writeStopRatios(call, gradient, value);
            // The constructor builds the ramp once, after every field.
            if (!call->construct)
                gradient.rebuildRamp();
            break;
        }
        default:
            break;
    }
}

void readShadowField(NativeCallInfo* call, const DisplayFilter& record, int32_t field) {
    const auto& filter = static_cast<const DropShadowFilter&>(record);
    switch (field) {
        case kShadowDistance:
            setResultNumber(call, filter.distance);
            break;
        case kShadowAngle:
            setResultNumber(call, filter.angle * 180 / M_PI);
            break;
        case kShadowColor:
            setResultColor(call, filter.color);
            break;
        case kShadowAlpha:
            setResultAlpha(call, filter.color);
            break;
        case kShadowSecondColor:
            setResultColor(call, filter.shadowColor);
            break;
        case kShadowSecondAlpha:
            setResultAlpha(call, filter.shadowColor);
            break;
        case kShadowBlurX:
            setResultNumber(call, filter.blurX);
            break;
        case kShadowBlurY:
            setResultNumber(call, filter.blurY);
            break;
        case kShadowStrength:
            setResultNumber(call, filter.strength / 256.0);
            break;
        case kShadowQuality:
            call->result.setInt(call->player, filter.quality);
            break;
        case kShadowInner:
            call->result.setBool(filter.inner != 0);
            break;
        case kShadowKnockout:
            call->result.setBool(filter.knockout != 0);
            break;
        case kShadowHideObject:
            call->result.setBool(filter.compositeSource == 0);
            break;
        case kShadowType:
            call->result.setCString(call->player, bevelTypeName(filter), contentVersion(call));
            break;
        case kShadowColors:
        case kShadowAlphas:
        case kShadowRatios:
            readStops(call, static_cast<const GradientFilter&>(record), field);
            break;
        default:
            break;
    }
}

void finishGradient(NativeCallInfo*, DisplayFilter& record) {
    static_cast<GradientFilter&>(record).rebuildRamp();
}

// ---- The classes ----

constexpr int32_t kDropShadowAccessors[] = {
    kShadowDistance, kShadowAngle, kShadowColor, kShadowAlpha,    kShadowQuality,    kShadowInner,
    kShadowKnockout, kShadowBlurX, kShadowBlurY, kShadowStrength, kShadowHideObject,
};
constexpr int32_t kDropShadowArguments[] = {
    kShadowDistance, kShadowAngle,   kShadowColor, kShadowAlpha,    kShadowBlurX,      kShadowBlurY,
    kShadowStrength, kShadowQuality, kShadowInner, kShadowKnockout, kShadowHideObject,
};
constexpr int32_t kGlowAccessors[] = {
    kShadowColor,    kShadowAlpha, kShadowQuality, kShadowInner,
    kShadowKnockout, kShadowBlurX, kShadowBlurY,   kShadowStrength,
};
constexpr int32_t kGlowArguments[] = {
    kShadowColor,    kShadowAlpha,   kShadowBlurX, kShadowBlurY,
    kShadowStrength, kShadowQuality, kShadowInner, kShadowKnockout,
};
constexpr int32_t kBevelAccessors[] = {
    kShadowDistance, kShadowAngle,    kShadowColor,    kShadowAlpha, kShadowSecondColor, kShadowSecondAlpha,
    kShadowQuality,  kShadowStrength, kShadowKnockout, kShadowBlurX, kShadowBlurY,       kShadowType,
};
constexpr int32_t kBevelArguments[] = {
    kShadowDistance, kShadowAngle, kShadowColor,    kShadowAlpha,   kShadowSecondColor, kShadowSecondAlpha,
    kShadowBlurX,    kShadowBlurY, kShadowStrength, kShadowQuality, kShadowType,        kShadowKnockout,
};
constexpr int32_t kGradientAccessors[] = {
    kShadowDistance, kShadowAngle,   kShadowColors,   kShadowAlphas,   kShadowRatios, kShadowBlurX,
    kShadowBlurY,    kShadowQuality, kShadowStrength, kShadowKnockout, kShadowType,
};
constexpr int32_t kGradientArguments[] = {
    kShadowDistance, kShadowAngle,    kShadowColors,  kShadowAlphas, kShadowRatios,   kShadowBlurX,
    kShadowBlurY,    kShadowStrength, kShadowQuality, kShadowType,   kShadowKnockout,
};

template <class Filter>
DisplayFilter* makeShadowRecord() {
    return new (std::nothrow) Filter();
}

DisplayFilter* makeGradientGlow() {
    return new (std::nothrow) GradientFilter(false);
}

template <size_t Accessors, size_t Arguments>
constexpr LegacyFilterClass shadowClass(uint8_t kind, const int32_t (&accessors)[Accessors],
                                        const int32_t (&arguments)[Arguments],
                                        DisplayFilter* (*makeDefault)(),
                                        void (*finish)(NativeCallInfo*, DisplayFilter&)) {
    return {kind,        accessors,         int32_t(Accessors), arguments, int32_t(Arguments),
            makeDefault, &writeShadowField, &readShadowField,   finish};
}

constexpr LegacyFilterClass kDropShadowClass =
    shadowClass(kNativeKindDropShadowFilter, kDropShadowAccessors, kDropShadowArguments,
                &makeShadowRecord<DropShadowFilter>, nullptr);
constexpr LegacyFilterClass kGlowClass = shadowClass(kNativeKindGlowFilter, kGlowAccessors, kGlowArguments,
                                                     &makeShadowRecord<GlowFilter>, nullptr);
constexpr LegacyFilterClass kBevelClass = shadowClass(
    kNativeKindBevelFilter, kBevelAccessors, kBevelArguments, &makeShadowRecord<BevelFilter>, nullptr);
constexpr LegacyFilterClass kGradientClass =
    shadowClass(kNativeKindGradientGlowFilter, kGradientAccessors, kGradientArguments, &makeGradientGlow,
                &finishGradient);

// The gradient class's second constructor makes the bevel form.
constexpr intptr_t kGradientBevelConstruct = 1000;

}  // namespace

void DropShadowFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kDropShadowClass);
}

void GlowFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kGlowClass);
}

void BevelFilterNatives::dispatch(NativeCallInfo* call) {
    dispatchLegacyFilter(call, kBevelClass);
}

void GradientFilterNatives::dispatch(NativeCallInfo* call) {
    if (!call->thisAtom.isObject() || thisObject(call) == nullptr)
        return;
    if (call->methodIndex == kGradientBevelConstruct) {
        if (call->construct)
            constructLegacyFilter(call, kGradientClass, new (std::nothrow) GradientFilter(true));
        return;
    }
    if (call->methodIndex == 0) {
        dispatchLegacyFilter(call, kGradientClass);
        return;
    }
    ScriptObject* self = call->thisAtom.objectValue();
    if (self->kind() != kNativeKindGradientGlowFilter && self->kind() != kNativeKindGradientBevelFilter)
        return;
    if (DisplayFilter* filter = legacyFilterOf(call->thisAtom))
        accessLegacyFilter(call, kGradientClass, *filter);
}
