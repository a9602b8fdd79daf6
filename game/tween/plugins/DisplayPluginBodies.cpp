// The compiled bodies of the colour, filter and bezier plugins. The colour
// and filter plugins change a display object's colour transform and filter
// list, which the display list does not offer yet: until it does, their
// bodies raise Error 1001. The colour-matrix functions and the bezier
// plugins are plain arithmetic and run.
#include <cmath>

#include "TweenLibraryGlue.h"
#include "game/tween/TweenCalls.h"
#include "game/tween/plugins/PluginFields.h"
#include "game/tween/plugins/PluginSupport.h"
#include "vm/exec/CompiledBodyPending.h"
#include "vm/library/collections/ArrayObject.h"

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

}  // namespace

// ---- TintPlugin, RemoveTintPlugin, ColorTransformPlugin: wait for ColorTransform ----

bool TintPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::TintPlugin/onInitTween");
}

TaggedValue TintPlugin::init(ScriptInstance*, TaggedValue, TaggedValue, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::TintPlugin/init");
}

TaggedValue TintPlugin::set_changeFactor(ScriptInstance*, double, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::TintPlugin/set changeFactor");
}

bool ColorTransformPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                       MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::ColorTransformPlugin/onInitTween");
}

// ---- The filter plugins: wait for the filter classes ----

TaggedValue FilterPlugin::initFilter(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                     MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::FilterPlugin/initFilter");
}

TaggedValue FilterPlugin::onCompleteTween(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::FilterPlugin/onCompleteTween");
}

TaggedValue FilterPlugin::set_changeFactor(ScriptInstance*, double, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::FilterPlugin/set changeFactor");
}

bool BlurFilterPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                   MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BlurFilterPlugin/onInitTween");
}

bool GlowFilterPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                   MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::GlowFilterPlugin/onInitTween");
}

bool DropShadowFilterPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                         MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::DropShadowFilterPlugin/onInitTween");
}

bool BevelFilterPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                    MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::BevelFilterPlugin/onInitTween");
}

bool ColorMatrixFilterPlugin::onInitTween(ScriptInstance*, TaggedValue, TaggedValue, ScriptInstance*,
                                          MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::ColorMatrixFilterPlugin/onInitTween");
}

TaggedValue ColorMatrixFilterPlugin::set_changeFactor(ScriptInstance*, double, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "com.tweening.plugins::ColorMatrixFilterPlugin/set changeFactor");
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
