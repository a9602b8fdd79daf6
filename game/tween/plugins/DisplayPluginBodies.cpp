// The compiled bodies of the colour and filter plugins: a display object's
// colour transform and filter list, read, changed and assigned back on
// every render, and the colour-matrix functions.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "PlayerLibraryConstants.h"
#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace Tweening::TweenLibraryAbc::Compiled {

namespace {

using namespace Tweening::bodies;
constexpr uint32_t kMatrixSize = 20;

// A 4x5 matrix of the arguments, as a new Array.
ScriptInstance* matrixOf(CompiledFrame& frame, const double (&values)[kMatrixSize]) {
    ScriptInstance* result = newArray(frame);
    for (double value : values)
        push(arrayOf(result), frame.value(value));
    return result;
}

ScriptInstance* applied(CompiledFrame& frame, ScriptInstance* cls, const double (&transform)[kMatrixSize],
                        ScriptInstance* matrix) {
    return Nerith::scriptObjectOf(frame.callProperty(Abc::ColorMatrixFilterPlugin::Static::Name::applyMatrix,
                                                     cls->toValue(), matrixOf(frame, transform), matrix));
}

namespace PlayerAbc = PlayerScript::PlayerLibraryAbc;

ScriptInstance* playerClassOf(CompiledFrame& frame, uint32_t classId) {
    return static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel())->playerClass(classId);
}

// new C(args...) of a player library class.
template <class... A>
TaggedValue newPlayerObject(CompiledFrame& frame, uint32_t classId, A... args) {
    return frame.construct(playerClassOf(frame, classId)->toValue(), args...);
}

bool isPlayerObject(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    return PlayerScript::isPlayerClassInstance(static_cast<PlayerScript::PlayerAvmCore*>(frame.core()), value,
                                               classId);
}

// value is _type
bool isOfType(CompiledFrame& frame, ScriptInstance* self, TaggedValue value) {
    return Nerith::aotIsType(frame.rec(), value, valueOf(kFilterType.get(self)));
}

// The index of the last filter of the plugin's class, or -1.
int32_t lastOfType(CompiledFrame& frame, ScriptInstance* self, Nerith::ArrayObject* filters) {
    for (int64_t i = int64_t(lengthOf(filters)) - 1; i >= 0; i--) {
        if (isOfType(frame, self, at(filters, uint32_t(i))))
            return int32_t(i);
    }
    return -1;
}

// int(value.quality) when not 0, else 2.
int32_t qualityOf(CompiledFrame& frame, TaggedValue value) {
    const int32_t quality = Nerith::aotToInt(get(frame, value, "quality"));
    return quality != 0 ? quality : 2;
}

ScriptInstance* staticArray(ScriptInstance* cls, uint32_t offset) {
    return Nerith::SlotField<ScriptInstance*>(
               Nerith::slotField<ScriptInstance*>(Abc::FilterPlugin::Static::kAnchor, 0).offset() + offset)
        .get(cls);
}

// The filter subclasses' onInitTween: the target, the class, initFilter.
void startFilter(CompiledFrame& frame, ScriptInstance* self, uint32_t pluginName, TaggedValue target,
                 uint32_t filterClassId, TaggedValue value, TaggedValue defaultFilter,
                 uint32_t propNamesOffset) {
    kFilterTarget.set(self, objectSlotValue(target));
    kFilterType.set(self, playerClassOf(frame, filterClassId));
    ScriptInstance* cls = classOf(frame, pluginName);
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, ScriptInstance*, ScriptInstance*)>(
        Abc::FilterPlugin::Instance::Name::initFilter, self, value, Nerith::scriptObjectOf(defaultFilter),
        staticArray(cls, propNamesOffset));
}

// A sub-tween of each colour-transform value that differs, named "tint".
void initTint(CompiledFrame& frame, ScriptInstance* self, TaggedValue start, TaggedValue end) {
    Nerith::ArrayObject* names = arrayOf(kTintProps.get(classOf(frame, Abc::TintPlugin::kName)));
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    String* tint = frame.text("tint");
    for (int64_t i = int64_t(lengthOf(names)) - 1; i >= 0; i--) {
        String* p = stringOf(frame, at(names, uint32_t(i)));
        const TaggedValue from = get(frame, start, p);
        const TaggedValue to = get(frame, end, p);
        if (Nerith::aotEquals(frame.rec(), from, to))
            continue;
        setAt(tweens, lengthOf(tweens),
              calls::newPropTween(frame, start, p, toNumber(from), toNumber(to) - toNumber(from), tint, false)
                  ->toValue());
    }
}

}  // namespace

// ---- TintPlugin, RemoveTintPlugin, ColorTransformPlugin ----

bool TintPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                             ScriptInstance* tween, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isDisplayObject(frame, target))
        return false;
    const TaggedValue end = newPlayerObject(frame, PlayerAbc::ColorTransform::kClassId);
    if (!Nerith::isNullOrUndefined(value) &&
        !Nerith::aotEquals(frame.rec(), get(frame, core::vars.get(tween), "removeTint"), Nerith::kTrueValue))
        put(frame, end, "color", frame.value(Nerith::aotToUint(value)));
    ScriptInstance* transform = Nerith::scriptObjectOf(get(frame, target, "transform"));
    kTintTransform.set(self, transform);
    const TaggedValue start = get(frame, transform->toValue(), "colorTransform");
    put(frame, end, "alphaMultiplier", get(frame, start, "alphaMultiplier"));
    put(frame, end, "alphaOffset", get(frame, start, "alphaOffset"));
    initTint(frame, self, start, end);
    return true;
}

TaggedValue TintPlugin::init(ScriptInstance* self, ScriptInstance* start, ScriptInstance* end,
                             MethodEnv* env) {
    CompiledFrame frame(env);
    initTint(frame, self, valueOf(start), valueOf(end));
    return kUndefinedValue;
}

// Reads the object's colour transform, overwrites the tweened values and
// assigns it back: values not tweened stay as they are.
TaggedValue TintPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* transform = kTintTransform.get(self);
    if (transform == nullptr)
        return kUndefinedValue;
    const TaggedValue colors = get(frame, transform->toValue(), "colorTransform");
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    for (int64_t i = int64_t(lengthOf(tweens)) - 1; i >= 0; i--) {
        ScriptInstance* pt = Nerith::scriptObjectOf(at(tweens, uint32_t(i)));
        put(frame, colors, channel::property.get(pt), channel::start.get(pt) + channel::change.get(pt) * n);
    }
    put(frame, transform->toValue(), "colorTransform", colors);
    return kUndefinedValue;
}

bool ColorTransformPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                       ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue end = newPlayerObject(frame, PlayerAbc::ColorTransform::kClassId);
    TaggedValue start;
    if (isDisplayObject(frame, target)) {
        ScriptInstance* transform = Nerith::scriptObjectOf(get(frame, target, "transform"));
        kTintTransform.set(self, transform);
        start = get(frame, transform->toValue(), "colorTransform");
    } else if (isPlayerObject(frame, target, PlayerAbc::ColorTransform::kClassId)) {
        start = target;
    } else {
        return false;
    }
    frame.call(get(frame, end, "concat"), end, start);
    String* tint = frame.text("tint");
    String* color = frame.text("color");
    String* tintAmount = frame.text("tintAmount");
    String* exposure = frame.text("exposure");
    String* brightness = frame.text("brightness");
    frame.forEachName(value, [&](TaggedValue key) {
        String* p = stringOf(frame, key);
        const TaggedValue given = get(frame, value, p);
        if (p == tint || p == color) {
            if (!Nerith::isNullOrUndefined(given))
                put(frame, end, "color", frame.value(Nerith::aotToInt(given)));
        } else if (p != tintAmount && p != exposure && p != brightness) {
            put(frame, end, p, given);
        }
    });
    auto setRgb = [&](const char* suffix, double v) {
        for (const char* channelName : {"red", "green", "blue"})
            put(frame, end,
                stringOf(frame, frame.value(frame.text((std::string(channelName) + suffix).c_str()))), v);
    };
    const double amount = toNumber(get(frame, value, "tintAmount"));
    const double exposureValue = toNumber(get(frame, value, "exposure"));
    const double brightnessValue = toNumber(get(frame, value, "brightness"));
    if (!std::isnan(amount)) {
        const double ratio = amount / (1 - (toNumber(get(frame, end, "redMultiplier")) +
                                            toNumber(get(frame, end, "greenMultiplier")) +
                                            toNumber(get(frame, end, "blueMultiplier"))) /
                                               3);
        for (const char* name : {"redOffset", "greenOffset", "blueOffset"})
            put(frame, end, frame.text(name), toNumber(get(frame, end, name)) * ratio);
        setRgb("Multiplier", 1 - amount);
    } else if (!std::isnan(exposureValue)) {
        setRgb("Offset", (exposureValue - 1) * 255);
        setRgb("Multiplier", 1);
    } else if (!std::isnan(brightnessValue)) {
        setRgb("Offset", std::max(0.0, (brightnessValue - 1) * 255));
        setRgb("Multiplier", 1 - std::fabs(brightnessValue - 1));
    }
    initTint(frame, self, start, end);
    return true;
}

// ---- The filter plugins ----

TaggedValue FilterPlugin::initFilter(ScriptInstance* self, TaggedValue props, ScriptInstance* defaultFilter,
                                     ScriptInstance* propNames, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue target = kFilterTarget.get(self);
    Nerith::ArrayObject* filters = arrayOf(get(frame, target, "filters"));
    if (filters == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue extras =
        isPlayerObject(frame, props, PlayerAbc::BitmapFilter::kClassId) ? newObject(frame)->toValue() : props;
    const TaggedValue index = get(frame, extras, "index");
    kFilterIndex.set(self, -1);
    if (!Nerith::isNullOrUndefined(index))
        kFilterIndex.set(self, Nerith::aotToInt(index));
    else
        kFilterIndex.set(self, lastOfType(frame, self, filters));
    const int32_t found = kFilterIndex.get(self);
    if (found == -1 || Nerith::isNullOrUndefined(frame.getIndex(filters->toValue(), found)) ||
        Nerith::aotEquals(frame.rec(), get(frame, extras, "addFilter"), Nerith::kTrueValue)) {
        kFilterIndex.set(
            self, !Nerith::isNullOrUndefined(index) ? Nerith::aotToInt(index) : int32_t(lengthOf(filters)));
        frame.setIndex(filters->toValue(), kFilterIndex.get(self), valueOf(defaultFilter));
        put(frame, target, "filters", filters->toValue());
    }
    const TaggedValue filter = frame.getIndex(filters->toValue(), kFilterIndex.get(self));
    kFilterFilter.set(self, Nerith::isObjectValue(filter) ? Nerith::scriptObjectOf(filter) : nullptr);
    if (Nerith::aotEquals(frame.rec(), get(frame, extras, "remove"), Nerith::kTrueValue)) {
        kFilterRemove.set(self, true);
        plugin::onComplete.set(self, Nerith::scriptObjectOf(frame.getProperty(
                                         Abc::FilterPlugin::Instance::Name::onCompleteTween, self)));
    }
    Nerith::ArrayObject* names = arrayOf(propNames);
    const TaggedValue current = kFilterFilter.get(self)->toValue();
    for (int64_t i = int64_t(lengthOf(names)) - 1; i >= 0; i--) {
        const TaggedValue name = at(names, uint32_t(i));
        String* p = stringOf(frame, name);
        if (!has(frame, props, name) ||
            Nerith::aotEquals(frame.rec(), get(frame, current, p), get(frame, props, p)))
            continue;
        if (p == frame.text("color") || p == frame.text("highlightColor") || p == frame.text("shadowColor")) {
            ScriptInstance* hex =
                Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::HexColorsPlugin::kName)));
            frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, String*, uint32_t, uint32_t)>(
                Abc::HexColorsPlugin::Instance::Name::initColor, hex, current, p,
                Nerith::aotToUint(get(frame, current, p)), Nerith::aotToUint(get(frame, props, p)));
            Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
            setAt(tweens, lengthOf(tweens),
                  calls::newPropTween(frame, hex->toValue(), frame.text("changeFactor"), 0, 1, p, false)
                      ->toValue());
        } else if (p == frame.text("quality") || p == frame.text("inner") || p == frame.text("knockout") ||
                   p == frame.text("hideObject")) {
            put(frame, current, p, get(frame, props, p));
        } else {
            addSubTween(frame, self, current, p, toNumber(get(frame, current, p)), get(frame, props, p), p);
        }
    }
    return kUndefinedValue;
}

TaggedValue FilterPlugin::onCompleteTween(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!kFilterRemove.get(self))
        return kUndefinedValue;
    const TaggedValue target = kFilterTarget.get(self);
    Nerith::ArrayObject* filters = arrayOf(get(frame, target, "filters"));
    if (filters == nullptr)
        Nerith::aotThrowNullReference(env);
    const int32_t index = kFilterIndex.get(self);
    if (isOfType(frame, self, frame.getIndex(filters->toValue(), index))) {
        removeAt(frame, filters, uint32_t(index));
    } else {
        const int32_t last = lastOfType(frame, self, filters);
        if (last != -1)
            removeAt(frame, filters, uint32_t(last));
    }
    put(frame, target, "filters", filters->toValue());
    return kUndefinedValue;
}

// The filter is found again by class when the list changed meanwhile.
TaggedValue FilterPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue target = kFilterTarget.get(self);
    Nerith::ArrayObject* filters = arrayOf(get(frame, target, "filters"));
    if (filters == nullptr)
        Nerith::aotThrowNullReference(env);
    Nerith::ArrayObject* tweens = arrayOf(plugin::_tweens.get(self));
    for (int64_t i = int64_t(lengthOf(tweens)) - 1; i >= 0; i--) {
        ScriptInstance* pt = Nerith::scriptObjectOf(at(tweens, uint32_t(i)));
        put(frame, channel::target.get(pt), channel::property.get(pt),
            channel::start.get(pt) + channel::change.get(pt) * n);
    }
    if (!isOfType(frame, self, frame.getIndex(filters->toValue(), kFilterIndex.get(self)))) {
        kFilterIndex.set(self, int32_t(lengthOf(filters)));
        const int32_t last = lastOfType(frame, self, filters);
        if (last != -1)
            kFilterIndex.set(self, last);
    }
    frame.setIndex(filters->toValue(), kFilterIndex.get(self), valueOf(kFilterFilter.get(self)));
    put(frame, target, "filters", filters->toValue());
    return kUndefinedValue;
}

bool BlurFilterPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                   ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue filter =
        newPlayerObject(frame, PlayerAbc::BlurFilter::kClassId, 0.0, 0.0, qualityOf(frame, value));
    startFilter(frame, self, Abc::BlurFilterPlugin::kName, target, PlayerAbc::BlurFilter::kClassId, value,
                filter, Abc::BlurFilterPlugin::Static::Offset::_propNames);
    return true;
}

bool GlowFilterPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                   ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const double given = toNumber(get(frame, value, "strength"));
    const TaggedValue filter =
        newPlayerObject(frame, PlayerAbc::GlowFilter::kClassId, 0xFFFFFFu, 0.0, 0.0, 0.0,
                        given != 0 && !std::isnan(given) ? given : 1.0, qualityOf(frame, value),
                        truthy(get(frame, value, "inner")), truthy(get(frame, value, "knockout")));
    startFilter(frame, self, Abc::GlowFilterPlugin::kName, target, PlayerAbc::GlowFilter::kClassId, value,
                filter, Abc::GlowFilterPlugin::Static::Offset::_propNames);
    return true;
}

bool DropShadowFilterPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                         ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue filter =
        newPlayerObject(frame, PlayerAbc::DropShadowFilter::kClassId, 0.0, 45.0, 0u, 0.0, 0.0, 0.0, 1.0,
                        qualityOf(frame, value), truthy(get(frame, value, "inner")),
                        truthy(get(frame, value, "knockout")), truthy(get(frame, value, "hideObject")));
    startFilter(frame, self, Abc::DropShadowFilterPlugin::kName, target,
                PlayerAbc::DropShadowFilter::kClassId, value, filter,
                Abc::DropShadowFilterPlugin::Static::Offset::_propNames);
    return true;
}

bool BevelFilterPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                    ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue filter =
        newPlayerObject(frame, PlayerAbc::BevelFilter::kClassId, 0.0, 0.0, 0xFFFFFFu, 0.5, 0u, 0.5, 2.0, 2.0,
                        0.0, qualityOf(frame, value), frame.text("inner"), false);
    startFilter(frame, self, Abc::BevelFilterPlugin::kName, target, PlayerAbc::BevelFilter::kClassId, value,
                filter, Abc::BevelFilterPlugin::Static::Offset::_propNames);
    return true;
}

bool ColorMatrixFilterPlugin::onInitTween(ScriptInstance* self, TaggedValue target, TaggedValue value,
                                          ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* cls = classOf(frame, Abc::ColorMatrixFilterPlugin::kName);
    ScriptInstance* props = newObject(frame);
    for (const char* key : {"remove", "index", "addFilter"})
        put(frame, props->toValue(), key, get(frame, value, key));
    const TaggedValue identity = valueOf(kIdMatrix.get(cls));
    const TaggedValue filter =
        newPlayerObject(frame, PlayerAbc::ColorMatrixFilter::kClassId,
                        frame.call(get(frame, identity, "slice"), identity, 0, 4294967295u));
    kFilterTarget.set(self, objectSlotValue(target));
    kFilterType.set(self, playerClassOf(frame, PlayerAbc::ColorMatrixFilter::kClassId));
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, ScriptInstance*, ScriptInstance*)>(
        Abc::FilterPlugin::Instance::Name::initFilter, self, props->toValue(), Nerith::scriptObjectOf(filter),
        staticArray(cls, Abc::ColorMatrixFilterPlugin::Static::Offset::_propNames));
    ScriptInstance* matrix = Nerith::scriptObjectOf(get(frame, valueOf(kFilterFilter.get(self)), "matrix"));
    kMatrix.set(self, matrix);
    TaggedValue end = get(frame, value, "matrix");
    if (!isArray(end)) {
        const TaggedValue from =
            Nerith::aotEquals(frame.rec(), get(frame, value, "relative"), Nerith::kTrueValue)
                ? valueOf(matrix)
                : identity;
        end = frame.call(get(frame, from, "slice"), from, 0, 4294967295u);
        for (const char* step : {"setBrightness", "setContrast", "setHue", "setSaturation", "setThreshold"}) {
            const char* key = step + 3;
            std::string lower(key);
            lower[0] = char(lower[0] - 'A' + 'a');
            end = frame.call(get(frame, cls->toValue(), step), cls->toValue(), end,
                             toNumber(get(frame, value, lower.c_str())));
        }
        const double colorize = toNumber(get(frame, value, "colorize"));
        if (!std::isnan(colorize))
            end = frame.call(get(frame, cls->toValue(), "colorize"), cls->toValue(), end, colorize,
                             toNumber(get(frame, value, "amount")));
    }
    ScriptInstance* inner =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::EndArrayPlugin::kName)));
    kMatrixTween.set(self, inner);
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*, ScriptInstance*)>(
        Abc::EndArrayPlugin::Instance::Name::init, inner, matrix, Nerith::scriptObjectOf(end));
    return true;
}

TaggedValue ColorMatrixFilterPlugin::set_changeFactor(ScriptInstance* self, double n, MethodEnv* env) {
    CompiledFrame frame(env);
    calls::setChangeFactor(frame, kMatrixTween.get(self), n);
    put(frame, valueOf(kFilterFilter.get(self)), "matrix", valueOf(kMatrix.get(self)));
    frame.setSuper(Abc::TweenPlugin::Instance::Name::changeFactor, self, n);
    return kUndefinedValue;
}

// ---- The colour-matrix functions ----

ScriptInstance* ColorMatrixFilterPlugin::static_colorize(ScriptInstance* self, ScriptInstance* m,
                                                         double color, double amount, MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(color))
        return m;
    if (std::isnan(amount))
        amount = 1;
    const int32_t c = toInt(color);
    const double r = double((c >> 16) & 0xFF) / 255;
    const double g = double((c >> 8) & 0xFF) / 255;
    const double b = double(c & 0xFF) / 255;
    const double inv = 1 - amount;
    const double lr = kLumR.get(self), lg = kLumG.get(self), lb = kLumB.get(self);
    const double transform[kMatrixSize] = {inv + amount * r * lr,
                                           amount * r * lg,
                                           amount * r * lb,
                                           0,
                                           0,
                                           amount * g * lr,
                                           inv + amount * g * lg,
                                           amount * g * lb,
                                           0,
                                           0,
                                           amount * b * lr,
                                           amount * b * lg,
                                           inv + amount * b * lb,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           1,
                                           0};
    return applied(frame, self, transform, m);
}

ScriptInstance* ColorMatrixFilterPlugin::static_setThreshold(ScriptInstance* self, ScriptInstance* m,
                                                             double n, MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(n))
        return m;
    const double r = kLumR.get(self) * 256, g = kLumG.get(self) * 256, b = kLumB.get(self) * 256;
    const double o = -256 * n;
    const double transform[kMatrixSize] = {r, g, b, 0, o, r, g, b, 0, o, r, g, b, 0, o, 0, 0, 0, 1, 0};
    return applied(frame, self, transform, m);
}

ScriptInstance* ColorMatrixFilterPlugin::static_setHue(ScriptInstance* self, ScriptInstance* m, double n,
                                                       MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(n))
        return m;
    const double a = n * (M_PI / 180);
    const double c = std::cos(a), s = std::sin(a);
    const double lr = kLumR.get(self), lg = kLumG.get(self), lb = kLumB.get(self);
    const double transform[kMatrixSize] = {lr + c * (1 - lr) - s * lr,
                                           lg - c * lg - s * lg,
                                           lb - c * lb + s * (1 - lb),
                                           0,
                                           0,
                                           lr - c * lr + 0.143 * s,
                                           lg + c * (1 - lg) + 0.14 * s,
                                           lb - c * lb - 0.283 * s,
                                           0,
                                           0,
                                           lr - c * lr - s * (1 - lr),
                                           lg - c * lg + s * lg,
                                           lb + c * (1 - lb) + s * lb,
                                           0,
                                           0,
                                           0,
                                           0,
                                           0,
                                           1,
                                           0};
    return applied(frame, self, transform, m);
}

ScriptInstance* ColorMatrixFilterPlugin::static_setBrightness(ScriptInstance* self, ScriptInstance* m,
                                                              double n, MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(n))
        return m;
    const double d = n * 100 - 100;
    const double transform[kMatrixSize] = {1, 0, 0, 0, d, 0, 1, 0, 0, d, 0, 0, 1, 0, d, 0, 0, 0, 1, 0};
    return applied(frame, self, transform, m);
}

ScriptInstance* ColorMatrixFilterPlugin::static_setSaturation(ScriptInstance* self, ScriptInstance* m,
                                                              double n, MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(n))
        return m;
    const double inv = 1 - n;
    const double r = inv * kLumR.get(self), g = inv * kLumG.get(self), b = inv * kLumB.get(self);
    const double transform[kMatrixSize] = {r + n, g, b,     0, 0, r, g + n, b, 0, 0,
                                           r,     g, b + n, 0, 0, 0, 0,     0, 1, 0};
    return applied(frame, self, transform, m);
}

ScriptInstance* ColorMatrixFilterPlugin::static_setContrast(ScriptInstance* self, ScriptInstance* m, double n,
                                                            MethodEnv* env) {
    CompiledFrame frame(env);
    if (std::isnan(n))
        return m;
    const double c = n + 0.01;
    const double o = 128 * (1 - c);
    const double transform[kMatrixSize] = {c, 0, 0, 0, o, 0, c, 0, 0, o, 0, 0, c, 0, o, 0, 0, 0, 1, 0};
    return applied(frame, self, transform, m);
}

// m applied after m2: the offsets of m2 go through m's multipliers, m's own
// offset is added as an integer.
ScriptInstance* ColorMatrixFilterPlugin::static_applyMatrix(ScriptInstance*, ScriptInstance* m,
                                                            ScriptInstance* m2, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* first = arrayOf(m);
    Nerith::ArrayObject* second = arrayOf(m2);
    if (first == nullptr || second == nullptr)
        return m2;
    auto a = [&](uint32_t i) { return toNumber(at(first, i)); };
    auto b = [&](uint32_t i) { return toNumber(at(second, i)); };
    ScriptInstance* result = newArray(frame);
    for (uint32_t y = 0; y < 4; y++) {
        const uint32_t i = y * 5;
        for (uint32_t x = 0; x < 5; x++) {
            const double z = x == 4 ? double(toInt(a(i + 4))) : 0;
            setAt(arrayOf(result), i + x,
                  frame.value(a(i) * b(x) + a(i + 1) * b(x + 5) + a(i + 2) * b(x + 10) +
                              a(i + 3) * b(x + 15) + z));
        }
    }
    return result;
}

}  // namespace Tweening::TweenLibraryAbc::Compiled
