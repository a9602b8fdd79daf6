// The compiled bodies of the property plugins: autoAlpha, visible, volume,
// roundProps, shortRotation, endArray, hexColors, frame and frameLabel.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "game/tween/SimpleTweenSupport.h"
#include "game/tween/TweenCalls.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;

// value is MovieClip
bool isMovieClip(CompiledFrame& frame, TaggedValue value) {
    return PlayerScript::isPlayerClassInstance(static_cast<PlayerScript::PlayerAvmCore*>(frame.core()), value,
                                               PlayerScript::PlayerLibraryAbc::MovieClip::kClassId);
}

// value is SoundTransform
bool isSoundTransform(CompiledFrame& frame, TaggedValue value) {
    return PlayerScript::isPlayerClassInstance(static_cast<PlayerScript::PlayerAvmCore*>(frame.core()), value,
                                               PlayerScript::PlayerLibraryAbc::SoundTransform::kClassId);
}

void appendName(CompiledFrame&, ScriptInstance* self, String* name) {
    push(arrayOf(plugin::overwriteProps.get(self)), Nerith::stringValue(name));
}

}  // namespace

// ---- AutoAlphaPlugin ----

bool AutoAlphaPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                  ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    kAutoAlphaTarget.set(self, objectSlotValue(target));
    String* alpha = frame.text("alpha");
    addSubTween(frame, self, target, alpha, toNumber(get(frame, target, alpha)), value, alpha);
    return true;
}

TaggedValue AutoAlphaPlugin::killProps(ScriptInstance* self, TaggedValue lookup, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callSuperMethod<TaggedValue(ScriptInstance*, TaggedValue)>(
        Abc::TweenPlugin::Instance::Name::killProps, self, lookup);
    kAutoAlphaIgnoreVisible.set(self, has(frame, lookup, "visible"));
    return kUndefinedValue;
}

TaggedValue AutoAlphaPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    updateSubTweens(frame, self, n);
    if (!kAutoAlphaIgnoreVisible.get(self)) {
        const TaggedValue target = kAutoAlphaTarget.get(self);
        put(frame, target, "visible", Nerith::booleanValue(toNumber(get(frame, target, "alpha")) != 0));
    }
    return kUndefinedValue;
}

// ---- VisiblePlugin ----

bool VisiblePlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    kVisibleTarget.set(self, objectSlotValue(target));
    kVisibleTween.set(self, tween);
    kVisibleProgress.set(self, truthy(get(frame, core::vars.get(tween), "runBackwards")) ? 0 : 1);
    kVisibleInitVal.set(self, truthy(get(frame, target, "visible")));
    kVisibleValue.set(self, truthy(value));
    return true;
}

// The new value shows only at the end (the start for a backward tween).
TaggedValue VisiblePlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* tween = kVisibleTween.get(self);
    const bool atEnd = (n == 1 || n == 0) && core::cachedTime.get(tween) / core::cachedDuration.get(tween) ==
                                                 kVisibleProgress.get(self);
    put(frame, kVisibleTarget.get(self), "visible",
        Nerith::booleanValue(atEnd ? kVisibleValue.get(self) : kVisibleInitVal.get(self)));
    return kUndefinedValue;
}

// ---- VolumePlugin ----

bool VolumePlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value, ScriptInstance*,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue hasOwn = get(frame, target, "hasOwnProperty");
    if (std::isnan(toNumber(value)) || truthy(frame.call(hasOwn, target, frame.text("volume"))) ||
        !truthy(frame.call(hasOwn, target, frame.text("soundTransform"))))
        return false;
    kVolumeTarget.set(self, objectSlotValue(target));
    // target.soundTransform as SoundTransform: anything else leaves null, whose
    // volume read below raises the null-reference error.
    const TaggedValue current = get(frame, target, "soundTransform");
    ScriptInstance* transform = isSoundTransform(frame, current) ? Nerith::scriptObjectOf(current) : nullptr;
    kVolumeTransform.set(self, transform);
    String* volume = frame.text("volume");
    const TaggedValue transformValue = transform != nullptr ? transform->toValue() : Nerith::kNullObjectValue;
    addSubTween(frame, self, transformValue, volume, toNumber(get(frame, transformValue, volume)), value,
                volume);
    return true;
}

TaggedValue VolumePlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    updateSubTweens(frame, self, n);
    ScriptInstance* transform = kVolumeTransform.get(self);
    put(frame, kVolumeTarget.get(self), "soundTransform",
        transform != nullptr ? transform->toValue() : Nerith::kNullObjectValue);
    return kUndefinedValue;
}

// ---- RoundPropsPlugin ----

bool RoundPropsPlugin::onInitTween(ScriptInstance* self, TaggedValue, TaggedValue value,
                                   ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    kRoundTween.set(self, tween);
    ScriptInstance* names = plugin::overwriteProps.get(self);
    const TaggedValue joined = frame.call(get(frame, names->toValue(), "concat"), names->toValue(),
                                          isArray(value) ? value : kNullObjectValue);
    plugin::overwriteProps.set(self, Nerith::scriptObjectOf(joined));
    return true;
}

TaggedValue RoundPropsPlugin::_initAllProps(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* tween = kRoundTween.get(self);
    Nerith::ArrayObject* names = arrayOf(get(frame, core::vars.get(tween), "roundProps"));
    if (names == nullptr)
        Nerith::aotThrowNullReference(env);
    String* multiple = frame.text("_MULTIPLE_");
    const TaggedValue lookup = tween::propTweenLookup.get(tween);
    for (int64_t i = int64_t(lengthOf(names)) - 1; i >= 0; i--) {
        String* prop = stringOf(frame, at(names, uint32_t(i)));
        for (ScriptInstance* pt = tween::cachedPT1.get(tween); pt != nullptr;
             pt = channel::nextNode.get(pt)) {
            String* name = channel::name.get(pt);
            if (name == prop) {
                if (channel::isPlugin.get(pt)) {
                    plugin::round.set(Nerith::scriptObjectOf(channel::target.get(pt)), true);
                } else {
                    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, String*, double, double)>(
                        Abc::RoundPropsPlugin::Instance::Name::add, self, channel::target.get(pt), prop,
                        channel::start.get(pt), channel::change.get(pt));
                    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(
                        Abc::RoundPropsPlugin::Instance::Name::_removePropTween, self, pt);
                    put(frame, lookup, prop, get(frame, lookup, "roundProps"));
                }
            } else if (channel::isPlugin.get(pt) && name == multiple) {
                ScriptInstance* inner = Nerith::scriptObjectOf(channel::target.get(pt));
                if (plugin::round.get(inner))
                    continue;
                ScriptInstance* overwriteNames = plugin::overwriteProps.get(inner);
                String* all = stringOf(frame, frame.call(get(frame, overwriteNames->toValue(), "join"),
                                                         overwriteNames->toValue(), frame.text(" ")));
                String* space = frame.text(" ");
                String* spaced = Nerith::aotConcatStrings(
                    frame.rec(), Nerith::aotConcatStrings(frame.rec(), space, all), space);
                String* needle = Nerith::aotConcatStrings(
                    frame.rec(), Nerith::aotConcatStrings(frame.rec(), space, prop), space);
                const TaggedValue found = frame.call(get(frame, Nerith::stringValue(spaced), "indexOf"),
                                                     Nerith::stringValue(spaced), needle);
                if (Nerith::aotToInt(found) != -1)
                    plugin::round.set(inner, true);
            }
        }
    }
    return kUndefinedValue;
}

TaggedValue RoundPropsPlugin::_removePropTween(ScriptInstance* self, ScriptInstance* pt, MethodEnv* env) {
    CompiledFrame frame(env);
    unlinkChannel(kRoundTween.get(self), pt);
    if (channel::isPlugin.get(pt)) {
        const TaggedValue inner = channel::target.get(pt);
        if (ScriptInstance* onDisable = plugin::onDisable.get(Nerith::scriptObjectOf(inner)))
            frame.call(onDisable->toValue(), inner);
    }
    return kUndefinedValue;
}

TaggedValue RoundPropsPlugin::add(ScriptInstance* self, TaggedValue object, String* propName, double start,
                                  double change, MethodEnv* env) {
    CompiledFrame frame(env);
    addSubTween(frame, self, object, propName, start, frame.value(start + change), propName);
    appendName(frame, self, propName);
    return kUndefinedValue;
}

// ---- ShortRotationPlugin ----

bool ShortRotationPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                      ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    if (isNumber(value))
        return false;
    const bool useRadians =
        Nerith::aotEquals(frame.rec(), get(frame, value, "useRadians"), Nerith::kTrueValue);
    String* radiansKey = frame.text("useRadians");
    frame.forEachName(value, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        if (p == radiansKey)
            return;
        const TaggedValue given = get(frame, value, p);
        const double start = toNumber(get(frame, target, p));
        const double end = isNumber(given) ? toNumber(given) : start + toNumber(given);
        frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, String*, double, double, bool)>(
            Abc::ShortRotationPlugin::Instance::Name::initRotation, self, target, p, start, end, useRadians);
    });
    return true;
}

// At most half a turn; exactly half a turn changes sign.
TaggedValue ShortRotationPlugin::initRotation(ScriptInstance* self, TaggedValue target, String* propName,
                                              double start, double end, bool useRadians, MethodEnv* env) {
    CompiledFrame frame(env);
    const double cap = useRadians ? M_PI * 2 : 360;
    double dif = std::fmod(end - start, cap);
    if (dif != std::fmod(dif, cap / 2))
        dif = dif < 0 ? dif + cap : dif - cap;
    addSubTween(frame, self, target, propName, start, frame.value(start + dif), propName);
    appendName(frame, self, propName);
    return kUndefinedValue;
}

// ---- EndArrayPlugin ----

bool EndArrayPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value, ScriptInstance*,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isArray(target) || !isArray(value))
        return false;
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*, ScriptInstance*)>(
        Abc::EndArrayPlugin::Instance::Name::init, self, Nerith::scriptObjectOf(target),
        Nerith::scriptObjectOf(value));
    return true;
}

TaggedValue EndArrayPlugin::init(ScriptInstance* self, ScriptInstance* start, ScriptInstance* end,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* from = arrayOf(start);
    Nerith::ArrayObject* to = arrayOf(end);
    if (from == nullptr || to == nullptr)
        Nerith::aotThrowNullReference(env);
    kEndArrayArray.set(self, start);
    Nerith::ArrayObject* info = arrayOf(kEndArrayInfo.get(self));
    const TaggedValue infoClass = frame.getDefinition(Abc::ArrayTweenInfo::kName);
    for (int64_t i = int64_t(lengthOf(to)) - 1; i >= 0; i--) {
        const TaggedValue a = at(from, uint32_t(i));
        const TaggedValue b = at(to, uint32_t(i));
        if (Nerith::aotEquals(frame.rec(), a, b) || Nerith::isNullOrUndefined(a))
            continue;
        push(info, frame.construct(infoClass, uint32_t(i), toNumber(a), toNumber(b) - toNumber(a)));
    }
    return kUndefinedValue;
}

TaggedValue EndArrayPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* info = arrayOf(kEndArrayInfo.get(self));
    Nerith::ArrayObject* array = arrayOf(kEndArrayArray.get(self));
    const bool round = plugin::round.get(self);
    for (int64_t i = int64_t(lengthOf(info)) - 1; i >= 0; i--) {
        ScriptInstance* entry = Nerith::scriptObjectOf(at(info, uint32_t(i)));
        const double value = kInfoStart.get(entry) + kInfoChange.get(entry) * n;
        setAt(array, kInfoIndex.get(entry), round ? roundedHalfAway(frame, value) : frame.value(value));
    }
    return kUndefinedValue;
}

TaggedValue ArrayTweenInfo::constructor(ScriptInstance* self, uint32_t index, double start, double change,
                                        MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kInfoIndex.set(self, index);
    kInfoStart.set(self, start);
    kInfoChange.set(self, change);
    return kUndefinedValue;
}

TaggedValue ArrayTweenInfo::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

// ---- HexColorsPlugin ----

bool HexColorsPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                  ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.forEachName(value, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, String*, uint32_t, uint32_t)>(
            Abc::HexColorsPlugin::Instance::Name::initColor, self, target, p,
            Nerith::aotToUint(get(frame, target, p)), Nerith::aotToUint(get(frame, value, p)));
    });
    return true;
}

TaggedValue HexColorsPlugin::initColor(ScriptInstance* self, TaggedValue target, String* propName,
                                       uint32_t start, uint32_t end, MethodEnv* env) {
    CompiledFrame frame(env);
    if (start == end)
        return kUndefinedValue;
    const int32_t red = int32_t(start) >> 16;
    const int32_t green = int32_t(start >> 8) & 0xFF;
    const int32_t blue = int32_t(start) & 0xFF;
    const int32_t endRed = int32_t(end) >> 16;
    const int32_t endGreen = int32_t(end >> 8) & 0xFF;
    const int32_t endBlue = int32_t(end) & 0xFF;
    push(arrayOf(kHexColors.get(self)),
         newArray(frame, {objectSlotValue(target), Nerith::stringValue(propName), frame.value(red),
                          frame.value(endRed - red), frame.value(green), frame.value(endGreen - green),
                          frame.value(blue), frame.value(endBlue - blue)})
             ->toValue());
    appendName(frame, self, propName);
    return kUndefinedValue;
}

TaggedValue HexColorsPlugin::killProps(ScriptInstance* self, TaggedValue lookup, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* colors = arrayOf(kHexColors.get(self));
    for (int64_t i = int64_t(lengthOf(colors)) - 1; i >= 0; i--) {
        const TaggedValue name = frame.getIndex(at(colors, uint32_t(i)), 1);
        if (!Nerith::isNullOrUndefined(get(frame, lookup, stringOf(frame, name))))
            removeAt(frame, colors, uint32_t(i));
    }
    frame.callSuperMethod<TaggedValue(ScriptInstance*, TaggedValue)>(
        Abc::TweenPlugin::Instance::Name::killProps, self, lookup);
    return kUndefinedValue;
}

// Each channel truncated, neither rounded nor clamped.
TaggedValue HexColorsPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* colors = arrayOf(kHexColors.get(self));
    for (int64_t i = int64_t(lengthOf(colors)) - 1; i >= 0; i--) {
        const TaggedValue entry = at(colors, uint32_t(i));
        auto number = [&](int32_t index) { return toNumber(frame.getIndex(entry, index)); };
        const int32_t red = toInt(number(2) + n * number(3));
        const int32_t green = toInt(number(4) + n * number(5));
        const int32_t blue = toInt(number(6) + n * number(7));
        const int32_t packed = int32_t((uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue));
        put(frame, frame.getIndex(entry, 0), stringOf(frame, frame.getIndex(entry, 1)), frame.value(packed));
    }
    return kUndefinedValue;
}

// ---- FramePlugin, FrameLabelPlugin ----

bool FramePlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value, ScriptInstance*,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isMovieClip(frame, target) || std::isnan(toNumber(value)))
        return false;
    kFrameTarget.set(self, Nerith::scriptObjectOf(target));
    kFrameFrame.set(self, Nerith::aotToInt(get(frame, target, "currentFrame")));
    addSubTween(frame, self, self->toValue(), frame.text("frame"), kFrameFrame.get(self), value,
                frame.text("frame"));
    return true;
}

// The sub-tween writes `frame`, rounded; the clip follows when it changes.
TaggedValue FramePlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    updateSubTweens(frame, self, n);
    const TaggedValue clip = valueOf(kFrameTarget.get(self));
    const int32_t wanted = kFrameFrame.get(self);
    if (wanted != Nerith::aotToInt(get(frame, clip, "currentFrame")))
        frame.call(get(frame, clip, "gotoAndStop"), clip, wanted);
    return kUndefinedValue;
}

// The label nearest the end of the list wins; an unknown one moves nothing.
bool FrameLabelPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                   ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isMovieClip(frame, target))
        return false;
    kFrameTarget.set(self, Nerith::scriptObjectOf(target));
    const int32_t current = Nerith::aotToInt(get(frame, target, "currentFrame"));
    kFrameFrame.set(self, current);
    Nerith::ArrayObject* labels = arrayOf(get(frame, target, "currentLabels"));
    String* label = stringOf(frame, value);
    int32_t endFrame = current;
    for (int64_t i = labels != nullptr ? int64_t(lengthOf(labels)) - 1 : -1; i >= 0; i--) {
        const TaggedValue each = at(labels, uint32_t(i));
        if (stringOf(frame, get(frame, each, "name")) == label) {
            endFrame = Nerith::aotToInt(get(frame, each, "frame"));
            break;
        }
    }
    if (current != endFrame)
        addSubTween(frame, self, self->toValue(), frame.text("frame"), current, frame.value(endFrame),
                    frame.text("frame"));
    return true;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
