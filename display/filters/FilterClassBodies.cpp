// The compiled bodies of the filter classes: constructors that assign
// their arguments through the properties' accessors in the classes' order,
// clone building a new filter of the same class from the current values,
// and the initializers, which store nothing but the constant classes'
// constants.
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/filters/FilterObjects.h"
#include "display/filters/ShaderFilterObject.h"
#include "display/geom/ScriptGeometry.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// new C(args...) of the class named `className`.
template <class... A>
ScriptInstance* newFilter(CompiledFrame& frame, uint32_t className, A... args) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className), args...));
}

TaggedValue defineFilterClass(ScriptInstance* global, uint32_t classId, uint32_t bindName, MethodEnv* env) {
    return classbodies::defineOneClass(global, classId, bindName,
                                       {Abc::Referenced::Object, Abc::BitmapFilter::kName}, env);
}

// The blur of the drop-shadow and bevel families with its strength, in the
// order their constructors assign them.
template <class Filter>
void assignBlur(Filter* filter, double blurX, double blurY, double strength, std::int32_t quality) {
    filter->set_blurX(blurX);
    filter->set_blurY(blurY);
    filter->set_quality(quality);
    filter->set_strength(strength);
}

// What a drop shadow and a glow share after the shadow's offset.
template <class Filter>
void assignGlow(Filter* filter, std::uint32_t color, double alpha, double blurX, double blurY,
                double strength, std::int32_t quality, bool inner, bool knockout) {
    filter->set_color(color);
    filter->set_alpha(alpha);
    assignBlur(filter, blurX, blurY, strength, quality);
    filter->set_inner(inner);
    filter->set_knockout(knockout);
}

// What a bevel and the gradient filters share after their colours.
template <class Filter>
void assignBevelFinish(Filter* filter, double blurX, double blurY, double strength, std::int32_t quality,
                       Nerith::String* type, bool knockout) {
    assignBlur(filter, blurX, blurY, strength, quality);
    filter->set_type(type);
    filter->set_knockout(knockout);
}

}  // namespace

// A filter class's initializer stores nothing; its script defines the class
// under BitmapFilter.
#define FILTER_CLASS_INITIALIZERS(Filter)                                                                   \
    TaggedValue Filter::classInitializer(ScriptInstance*, MethodEnv* env) {                                 \
        return classbodies::initializeNothing(env);                                                         \
    }                                                                                                       \
    TaggedValue Script_##Filter::scriptInitializer(ScriptInstance* global, MethodEnv* env) {                \
        return defineFilterClass(global, Abc::Filter::kClassId, Abc::Script_##Filter::Global::Name::Filter, \
                                 env);                                                                      \
    }

// ---- BitmapFilter ----

TaggedValue BitmapFilter::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue BitmapFilter::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

ScriptInstance* BitmapFilter::clone(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return nullptr;
}

TaggedValue Script_BitmapFilter::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::BitmapFilter::kClassId,
                                       Abc::Script_BitmapFilter::Global::Name::BitmapFilter,
                                       {Abc::Referenced::Object}, env);
}

// ---- BlurFilter ----

TaggedValue BlurFilter::constructor(ScriptInstance* self, double blurX, double blurY, std::int32_t quality,
                                    MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<BlurFilterObject*>(self);
    filter->set_blurX(blurX);
    filter->set_blurY(blurY);
    filter->set_quality(quality);
    return kUndefinedValue;
}

ScriptInstance* BlurFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* filter = static_cast<BlurFilterObject*>(self);
    return newFilter(frame, Abc::BlurFilter::kName, frame.value(filter->get_blurX()),
                     frame.value(filter->get_blurY()), frame.value(filter->get_quality()));
}

FILTER_CLASS_INITIALIZERS(BlurFilter)

// ---- DropShadowFilter ----

TaggedValue DropShadowFilter::constructor(ScriptInstance* self, double distance, double angle,
                                          std::uint32_t color, double alpha, double blurX, double blurY,
                                          double strength, std::int32_t quality, bool inner, bool knockout,
                                          bool hideObject, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<DropShadowFilterObject*>(self);
    filter->set_distance(distance);
    filter->set_angle(angle);
    assignGlow(filter, color, alpha, blurX, blurY, strength, quality, inner, knockout);
    filter->set_hideObject(hideObject);
    return kUndefinedValue;
}

ScriptInstance* DropShadowFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* f = static_cast<DropShadowFilterObject*>(self);
    return newFilter(frame, Abc::DropShadowFilter::kName, frame.value(f->get_distance()),
                     frame.value(f->get_angle()), frame.value(f->get_color()), frame.value(f->get_alpha()),
                     frame.value(f->get_blurX()), frame.value(f->get_blurY()), frame.value(f->get_strength()),
                     frame.value(f->get_quality()), frame.value(f->get_inner()),
                     frame.value(f->get_knockout()), frame.value(f->get_hideObject()));
}

FILTER_CLASS_INITIALIZERS(DropShadowFilter)

// ---- GlowFilter ----

TaggedValue GlowFilter::constructor(ScriptInstance* self, std::uint32_t color, double alpha, double blurX,
                                    double blurY, double strength, std::int32_t quality, bool inner,
                                    bool knockout, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    assignGlow(static_cast<GlowFilterObject*>(self), color, alpha, blurX, blurY, strength, quality, inner,
               knockout);
    return kUndefinedValue;
}

ScriptInstance* GlowFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* f = static_cast<GlowFilterObject*>(self);
    return newFilter(frame, Abc::GlowFilter::kName, frame.value(f->get_color()), frame.value(f->get_alpha()),
                     frame.value(f->get_blurX()), frame.value(f->get_blurY()), frame.value(f->get_strength()),
                     frame.value(f->get_quality()), frame.value(f->get_inner()),
                     frame.value(f->get_knockout()));
}

FILTER_CLASS_INITIALIZERS(GlowFilter)

// ---- BevelFilter ----

TaggedValue BevelFilter::constructor(ScriptInstance* self, double distance, double angle,
                                     std::uint32_t highlightColor, double highlightAlpha,
                                     std::uint32_t shadowColor, double shadowAlpha, double blurX,
                                     double blurY, double strength, std::int32_t quality,
                                     Nerith::String* type, bool knockout, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<BevelFilterObject*>(self);
    filter->set_distance(distance);
    filter->set_angle(angle);
    filter->set_highlightColor(highlightColor);
    filter->set_highlightAlpha(highlightAlpha);
    filter->set_shadowColor(shadowColor);
    filter->set_shadowAlpha(shadowAlpha);
    assignBevelFinish(filter, blurX, blurY, strength, quality, type, knockout);
    return kUndefinedValue;
}

ScriptInstance* BevelFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* f = static_cast<BevelFilterObject*>(self);
    return newFilter(
        frame, Abc::BevelFilter::kName, frame.value(f->get_distance()), frame.value(f->get_angle()),
        frame.value(f->get_highlightColor()), frame.value(f->get_highlightAlpha()),
        frame.value(f->get_shadowColor()), frame.value(f->get_shadowAlpha()), frame.value(f->get_blurX()),
        frame.value(f->get_blurY()), frame.value(f->get_strength()), frame.value(f->get_quality()),
        frame.value(f->get_type()), frame.value(f->get_knockout()));
}

FILTER_CLASS_INITIALIZERS(BevelFilter)

// ---- ColorMatrixFilter ----

TaggedValue ColorMatrixFilter::constructor(ScriptInstance* self, ScriptInstance* matrix, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (matrix != nullptr)
        static_cast<ColorMatrixFilterObject*>(self)->set_matrix(matrix);
    return kUndefinedValue;
}

ScriptInstance* ColorMatrixFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* matrix = static_cast<ColorMatrixFilterObject*>(self)->get_matrix();
    return newFilter(frame, Abc::ColorMatrixFilter::kName, frame.value(matrix));
}

FILTER_CLASS_INITIALIZERS(ColorMatrixFilter)

// ---- GradientGlowFilter and GradientBevelFilter ----

// The stops go colors first (it sets the count), then alphas, then ratios
// (which can only lower it).
#define GRADIENT_FILTER_BODIES(Filter)                                                                      \
    TaggedValue Filter::constructor(ScriptInstance* self, double distance, double angle,                    \
                                    ScriptInstance* colors, ScriptInstance* alphas, ScriptInstance* ratios, \
                                    double blurX, double blurY, double strength, std::int32_t quality,      \
                                    Nerith::String* type, bool knockout, MethodEnv* env) {                  \
        CompiledFrame frame(env);                                                                           \
        frame.constructSuper(self);                                                                         \
        auto* filter = static_cast<Filter##Object*>(self);                                                  \
        filter->set_distance(distance);                                                                     \
        filter->set_angle(angle);                                                                           \
        if (colors != nullptr)                                                                              \
            filter->set_colors(colors);                                                                     \
        if (alphas != nullptr)                                                                              \
            filter->set_alphas(alphas);                                                                     \
        if (ratios != nullptr)                                                                              \
            filter->set_ratios(ratios);                                                                     \
        assignBevelFinish(filter, blurX, blurY, strength, quality, type, knockout);                         \
        return kUndefinedValue;                                                                             \
    }                                                                                                       \
    ScriptInstance* Filter::clone(ScriptInstance* self, MethodEnv* env) {                                   \
        CompiledFrame frame(env);                                                                           \
        auto* f = static_cast<Filter##Object*>(self);                                                       \
        return newFilter(                                                                                   \
            frame, Abc::Filter::kName, frame.value(f->get_distance()), frame.value(f->get_angle()),         \
            frame.value(f->get_colors()), frame.value(f->get_alphas()), frame.value(f->get_ratios()),       \
            frame.value(f->get_blurX()), frame.value(f->get_blurY()), frame.value(f->get_strength()),       \
            frame.value(f->get_quality()), frame.value(f->get_type()), frame.value(f->get_knockout()));     \
    }                                                                                                       \
    FILTER_CLASS_INITIALIZERS(Filter)

GRADIENT_FILTER_BODIES(GradientGlowFilter)
GRADIENT_FILTER_BODIES(GradientBevelFilter)

#undef GRADIENT_FILTER_BODIES

// ---- ConvolutionFilter ----

TaggedValue ConvolutionFilter::constructor(ScriptInstance* self, double matrixX, double matrixY,
                                           ScriptInstance* matrix, double divisor, double bias,
                                           bool preserveAlpha, bool clamp, std::uint32_t color, double alpha,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<ConvolutionFilterObject*>(self);
    filter->set_matrixX(matrixX);
    filter->set_matrixY(matrixY);
    if (matrix != nullptr)
        filter->set_matrix(matrix);
    filter->set_divisor(divisor);
    filter->set_bias(bias);
    filter->set_preserveAlpha(preserveAlpha);
    filter->set_clamp(clamp);
    filter->set_color(color);
    filter->set_alpha(alpha);
    return kUndefinedValue;
}

ScriptInstance* ConvolutionFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* f = static_cast<ConvolutionFilterObject*>(self);
    return newFilter(frame, Abc::ConvolutionFilter::kName, frame.value(f->get_matrixX()),
                     frame.value(f->get_matrixY()), frame.value(f->get_matrix()),
                     frame.value(f->get_divisor()), frame.value(f->get_bias()),
                     frame.value(f->get_preserveAlpha()), frame.value(f->get_clamp()),
                     frame.value(f->get_color()), frame.value(f->get_alpha()));
}

FILTER_CLASS_INITIALIZERS(ConvolutionFilter)

// ---- DisplacementMapFilter ----

TaggedValue DisplacementMapFilter::constructor(ScriptInstance* self, ScriptInstance* mapBitmap,
                                               ScriptInstance* mapPoint, std::uint32_t componentX,
                                               std::uint32_t componentY, double scaleX, double scaleY,
                                               Nerith::String* mode, std::uint32_t color, double alpha,
                                               MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<DisplacementMapFilterObject*>(self);
    if (mapBitmap != nullptr)
        filter->set_mapBitmap(mapBitmap);
    if (mapPoint != nullptr)
        filter->set_mapPoint(mapPoint);
    filter->set_componentX(componentX);
    filter->set_componentY(componentY);
    filter->set_scaleX(scaleX);
    filter->set_scaleY(scaleY);
    filter->set_mode(mode);
    filter->set_color(color);
    filter->set_alpha(alpha);
    return kUndefinedValue;
}

ScriptInstance* DisplacementMapFilter::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* f = static_cast<DisplacementMapFilterObject*>(self);
    return newFilter(frame, Abc::DisplacementMapFilter::kName, frame.value(f->get_mapBitmap()),
                     frame.value(f->get_mapPoint()), frame.value(f->get_componentX()),
                     frame.value(f->get_componentY()), frame.value(f->get_scaleX()),
                     frame.value(f->get_scaleY()), frame.value(f->get_mode()), frame.value(f->get_color()),
                     frame.value(f->get_alpha()));
}

FILTER_CLASS_INITIALIZERS(DisplacementMapFilter)

// ---- ShaderFilter ----

TaggedValue ShaderFilter::constructor(ScriptInstance* self, ScriptInstance* shader, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (shader != nullptr)
        static_cast<ShaderFilterObject*>(self)->set_shader(shader);
    return kUndefinedValue;
}

namespace {

// The margins as _extendBy's edges, in the order left, top, right, bottom.
struct ExtensionEdges {
    double edge[4];
};

ExtensionEdges extensionEdges(ScriptInstance* self) {
    double x, y, width, height;
    scriptRectangleValues(static_cast<ShaderFilterObject*>(self)->get__extendBy(), x, y, width, height);
    return {{x, y, x + width, y + height}};
}

std::int32_t extensionEdge(ScriptInstance* self, MethodEnv* env, int which) {
    CompiledFrame frame(env);
    return Nerith::toInt32FromDouble(extensionEdges(self).edge[which]);
}

// Reads _extendBy, moves one edge and assigns the rectangle back.
TaggedValue setExtensionEdge(ScriptInstance* self, MethodEnv* env, int which, std::int32_t value) {
    CompiledFrame frame(env);
    ExtensionEdges e = extensionEdges(self);
    e.edge[which] = value;
    auto* filter = static_cast<ShaderFilterObject*>(self);
    filter->set__extendBy(newScriptRectangle(PlayerToplevel::of(self), e.edge[0], e.edge[1],
                                             e.edge[2] - e.edge[0], e.edge[3] - e.edge[1]));
    return kUndefinedValue;
}

}  // namespace

#define SHADER_FILTER_EXTENSION(Edge, which)                                                  \
    std::int32_t ShaderFilter::get_##Edge##Extension(ScriptInstance* self, MethodEnv* env) {  \
        return extensionEdge(self, env, which);                                               \
    }                                                                                         \
    TaggedValue ShaderFilter::set_##Edge##Extension(ScriptInstance* self, std::int32_t value, \
                                                    MethodEnv* env) {                         \
        return setExtensionEdge(self, env, which, value);                                     \
    }

SHADER_FILTER_EXTENSION(left, 0)
SHADER_FILTER_EXTENSION(top, 1)
SHADER_FILTER_EXTENSION(right, 2)
SHADER_FILTER_EXTENSION(bottom, 3)

#undef SHADER_FILTER_EXTENSION

FILTER_CLASS_INITIALIZERS(ShaderFilter)

// ---- The constant classes ----

ENUMERATION_CLASS_BODIES(BitmapFilterQuality, NumberConstant, {Offset::LOW, 1}, {Offset::MEDIUM, 2},
                         {Offset::HIGH, 3})
ENUMERATION_CLASS_BODIES(BitmapFilterType, StringConstant, {Offset::INNER, "inner"}, {Offset::OUTER, "outer"},
                         {Offset::FULL, "full"})
ENUMERATION_CLASS_BODIES(DisplacementMapFilterMode, StringConstant, {Offset::WRAP, "wrap"},
                         {Offset::CLAMP, "clamp"}, {Offset::IGNORE, "ignore"}, {Offset::COLOR, "color"})

#undef FILTER_CLASS_INITIALIZERS

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
