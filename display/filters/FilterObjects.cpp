#include "display/filters/FilterObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DisplacementMapFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/ShaderFilter.h"
#include "display/filters/ShaderFilterObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr int32_t kMaxQuality = 15;
constexpr double kMaxBlur = 255;
constexpr int32_t kMaxStrength = 65280;

double clampBlur(double value) {
    if (value < 0)
        return 0;
    if (value > kMaxBlur)
        return kMaxBlur;
    return value;
}

int32_t clampQuality(int32_t value) {
    return std::clamp(value, 0, kMaxQuality);
}

// An alpha fraction as the colour's top byte: below 0 none, above 1 all,
// else truncated.
uint32_t alphaByte(double value) {
    if (value < 0)
        return 0;
    if (value > 1)
        return 255;
    return uint32_t(value * 255);
}

uint32_t withColor(uint32_t stored, uint32_t rgb) {
    return (stored & 0xFF000000u) | (rgb & 0xFFFFFFu);
}

uint32_t withAlpha(uint32_t stored, double alpha) {
    return (stored & 0xFFFFFFu) | (alphaByte(alpha) << 24);
}

// The script class of a kind, or 0 while it is not built.
uint32_t scriptClassOf(int32_t kind) {
    switch (kind) {
        case DisplayFilter::kDropShadow:
            return Abc::DropShadowFilter::kClassId;
        case DisplayFilter::kBlur:
            return Abc::BlurFilter::kClassId;
        case DisplayFilter::kGlow:
            return Abc::GlowFilter::kClassId;
        case DisplayFilter::kBevel:
            return Abc::BevelFilter::kClassId;
        case DisplayFilter::kColorMatrix:
            return Abc::ColorMatrixFilter::kClassId;
        case DisplayFilter::kGradientGlow:
            return Abc::GradientGlowFilter::kClassId;
        case DisplayFilter::kGradientBevel:
            return Abc::GradientBevelFilter::kClassId;
        case DisplayFilter::kConvolution:
            return Abc::ConvolutionFilter::kClassId;
        case DisplayFilter::kDisplacementMap:
            return Abc::DisplacementMapFilter::kClassId;
        case DisplayFilter::kShader:
            return Abc::ShaderFilter::kClassId;
        default:
            return 0;
    }
}

}  // namespace

// ---- BitmapFilter ----

BitmapFilterObject::BitmapFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate,
                                       DisplayFilter* filter)
    : ScriptInstance(vtable, delegate), m_filter(filter) {}

BitmapFilterObject::~BitmapFilterObject() {
    delete m_filter;
}

int32_t BitmapFilterObject::filterKind() const {
    return m_filter != nullptr ? m_filter->filterType() : -1;
}

void BitmapFilterObject::adoptFilter(DisplayFilter* filter) {
    delete m_filter;
    m_filter = filter;
}

// ---- BlurFilter ----

BlurFilterObject::BlurFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : BitmapFilterObject(vtable, delegate, new BlurFilter()) {}

BlurFilter& BlurFilterObject::filter() const {
    return *static_cast<BlurFilter*>(displayFilter());
}

double BlurFilterObject::get_blurX() {
    return filter().blurX;
}

void BlurFilterObject::set_blurX(double value) {
    filter().blurX = clampBlur(value);
}

double BlurFilterObject::get_blurY() {
    return filter().blurY;
}

void BlurFilterObject::set_blurY(double value) {
    filter().blurY = clampBlur(value);
}

int32_t BlurFilterObject::get_quality() {
    return filter().quality;
}

void BlurFilterObject::set_quality(int32_t value) {
    filter().quality = clampQuality(value);
}

// ---- The drop-shadow family ----

DropShadowFilterObject::DropShadowFilterObject(Nerith::DispatchTable* vtable,
                                               Nerith::ScriptInstance* delegate)
    : DropShadowFilterObject(vtable, delegate, new DropShadowFilter()) {}

DropShadowFilterObject::DropShadowFilterObject(Nerith::DispatchTable* vtable,
                                               Nerith::ScriptInstance* delegate, DropShadowFilter* filter)
    : BitmapFilterObject(vtable, delegate, filter) {}

GlowFilterObject::GlowFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : DropShadowFilterObject(vtable, delegate, new GlowFilter()) {}

BevelFilterObject::BevelFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : DropShadowFilterObject(vtable, delegate, new BevelFilter()) {}

GradientGlowFilterObject::GradientGlowFilterObject(Nerith::DispatchTable* vtable,
                                                   Nerith::ScriptInstance* delegate)
    : DropShadowFilterObject(vtable, delegate, new GradientFilter(false)) {}

GradientBevelFilterObject::GradientBevelFilterObject(Nerith::DispatchTable* vtable,
                                                     Nerith::ScriptInstance* delegate)
    : DropShadowFilterObject(vtable, delegate, new GradientFilter(true)) {}

GradientFilter& DropShadowFilterObject::gradient() const {
    return *static_cast<GradientFilter*>(displayFilter());
}

DropShadowFilter& DropShadowFilterObject::filter() const {
    return *static_cast<DropShadowFilter*>(displayFilter());
}

double DropShadowFilterObject::get_distance() {
    return filter().distance;
}

void DropShadowFilterObject::set_distance(double value) {
    filter().distance = value;
}

double DropShadowFilterObject::get_angle() {
    return filter().angle * 180 / std::numbers::pi;
}

void DropShadowFilterObject::set_angle(double value) {
    filter().angle = std::fmod(value, 360.0) * std::numbers::pi / 180;
}

uint32_t DropShadowFilterObject::get_color() {
    return filter().color & 0xFFFFFFu;
}

void DropShadowFilterObject::set_color(uint32_t value) {
    filter().color = withColor(filter().color, value);
}

double DropShadowFilterObject::get_alpha() {
    return (filter().color >> 24) / 255.0;
}

void DropShadowFilterObject::set_alpha(double value) {
    filter().color = withAlpha(filter().color, value);
}

double DropShadowFilterObject::get_blurX() {
    return filter().blurX;
}

void DropShadowFilterObject::set_blurX(double value) {
    filter().blurX = clampBlur(value);
}

double DropShadowFilterObject::get_blurY() {
    return filter().blurY;
}

void DropShadowFilterObject::set_blurY(double value) {
    filter().blurY = clampBlur(value);
}

double DropShadowFilterObject::get_strength() {
    return filter().strength / 256.0;
}

void DropShadowFilterObject::set_strength(double value) {
    const double scaled = value * 256;
    // NaN stores 0, like any conversion of a script number to an integer.
    filter().strength = scaled > 0 ? int32_t(std::min(scaled, double(kMaxStrength))) : 0;
}

int32_t DropShadowFilterObject::get_quality() {
    return filter().quality;
}

void DropShadowFilterObject::set_quality(int32_t value) {
    filter().quality = clampQuality(value);
}

bool DropShadowFilterObject::get_inner() {
    return filter().inner != 0;
}

void DropShadowFilterObject::set_inner(bool value) {
    filter().inner = value ? 1 : 0;
}

bool DropShadowFilterObject::get_knockout() {
    return filter().knockout != 0;
}

void DropShadowFilterObject::set_knockout(bool value) {
    filter().knockout = value ? 1 : 0;
}

bool DropShadowFilterObject::get_hideObject() {
    return filter().compositeSource == 0;
}

void DropShadowFilterObject::set_hideObject(bool value) {
    filter().compositeSource = value ? 0 : 1;
}

uint32_t DropShadowFilterObject::get_shadowColor() {
    return filter().shadowColor & 0xFFFFFFu;
}

void DropShadowFilterObject::set_shadowColor(uint32_t value) {
    filter().shadowColor = withColor(filter().shadowColor, value);
}

double DropShadowFilterObject::get_shadowAlpha() {
    return (filter().shadowColor >> 24) / 255.0;
}

void DropShadowFilterObject::set_shadowAlpha(double value) {
    filter().shadowColor = withAlpha(filter().shadowColor, value);
}

Nerith::String* DropShadowFilterObject::get_type() {
    const char* name = filter().onTop ? "full" : filter().inner ? "inner" : "outer";
    return PlayerToplevel::of(this)->core()->internCString(name);
}

void DropShadowFilterObject::set_type(Nerith::String* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "type");
    const Nerith::UTF8Text text(value);
    const std::string_view name(text.c_str());
    filter().inner = name == "inner" ? 1 : 0;
    filter().onTop = name == "inner" || name == "outer" ? 0 : 1;
}

// ---- Gradient stops ----

Nerith::ScriptInstance* DropShadowFilterObject::get_colors() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const GradientFilter& g = gradient();
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(g.colorCount);
    for (int32_t i = 0; i < g.colorCount; i++)
        array->setIndexedProperty(uint32_t(i), toplevel->core()->doubleToValue(g.colors[i] & 0xFFFFFFu));
    return array;
}

void DropShadowFilterObject::set_colors(Nerith::ScriptInstance* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "colors Array");
    Nerith::ArrayObject* array = toplevel->asArray(value->toValue());
    GradientFilter& g = gradient();
    const uint32_t length = array != nullptr ? array->getLength() : 0;
    g.colorCount = uint8_t(std::min<uint32_t>(length, GradientFilter::kMaxStops));
    for (int32_t i = 0; i < g.colorCount; i++) {
        const uint32_t rgb = uint32_t(toplevel->core()->valueToInt32(array->getIndexedProperty(uint32_t(i))));
        g.colors[i] = withColor(g.colors[i], rgb);
    }
    g.rebuildRamp();
}

Nerith::ScriptInstance* DropShadowFilterObject::get_alphas() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const GradientFilter& g = gradient();
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(g.colorCount);
    for (int32_t i = 0; i < g.colorCount; i++)
        array->setIndexedProperty(uint32_t(i), toplevel->core()->doubleToValue((g.colors[i] >> 24) / 255.0));
    return array;
}

void DropShadowFilterObject::set_alphas(Nerith::ScriptInstance* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "alphas Array");
    Nerith::ArrayObject* array = toplevel->asArray(value->toValue());
    GradientFilter& g = gradient();
    const uint32_t length = array != nullptr ? array->getLength() : 0;
    for (int32_t i = 0; i < g.colorCount; i++) {
        uint32_t alpha = 255;
        if (uint32_t(i) < length) {
            const double scaled =
                toplevel->core()->valueToNumber(array->getIndexedProperty(uint32_t(i))) * 255;
            alpha = scaled > 255 ? 255 : scaled > 0 ? uint32_t(scaled) : 0;
        }
        g.colors[i] = (g.colors[i] & 0xFFFFFFu) | alpha << 24;
    }
    g.rebuildRamp();
}

Nerith::ScriptInstance* DropShadowFilterObject::get_ratios() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const GradientFilter& g = gradient();
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(g.colorCount);
    for (int32_t i = 0; i < g.colorCount; i++)
        array->setIndexedProperty(uint32_t(i), toplevel->core()->doubleToValue(g.ratios[i]));
    return array;
}

void DropShadowFilterObject::set_ratios(Nerith::ScriptInstance* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "ratios");
    Nerith::ArrayObject* array = toplevel->asArray(value->toValue());
    GradientFilter& g = gradient();
    const uint32_t length = array != nullptr ? array->getLength() : 0;
    g.colorCount = uint8_t(std::min<uint32_t>(length, g.colorCount));
    for (int32_t i = 0; i < g.colorCount; i++)
        g.ratios[i] = uint8_t(
            std::clamp(toplevel->core()->valueToInt32(array->getIndexedProperty(uint32_t(i))), 0, 255));
    g.rebuildRamp();
}

// ---- ConvolutionFilter ----

ConvolutionFilterObject::ConvolutionFilterObject(Nerith::DispatchTable* vtable,
                                                 Nerith::ScriptInstance* delegate)
    : BitmapFilterObject(vtable, delegate, new ConvolutionFilter()) {}

ConvolutionFilter& ConvolutionFilterObject::filter() const {
    return *static_cast<ConvolutionFilter*>(displayFilter());
}

namespace {

// A matrix size from script: truncated, NaN 0, clamped to 0..15.
int32_t matrixSide(double value) {
    if (!(value > 0))
        return 0;
    return int32_t(std::min(value, 15.0));
}

}  // namespace

double ConvolutionFilterObject::get_matrixX() {
    return filter().matrixX;
}

void ConvolutionFilterObject::set_matrixX(double value) {
    filter().resize(matrixSide(value), filter().matrixY);
}

double ConvolutionFilterObject::get_matrixY() {
    return filter().matrixY;
}

void ConvolutionFilterObject::set_matrixY(double value) {
    filter().resize(filter().matrixX, matrixSide(value));
}

Nerith::ScriptInstance* ConvolutionFilterObject::get_matrix() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const ConvolutionFilter& f = filter();
    Nerith::ArrayObject* array = Nerith::ArrayClass::ofToplevel(toplevel)->newArray(f.matrixCount);
    for (int32_t i = 0; i < f.matrixCount; i++)
        array->setIndexedProperty(uint32_t(i), toplevel->core()->doubleToValue(f.matrix[size_t(i)]));
    return array;
}

void ConvolutionFilterObject::set_matrix(Nerith::ScriptInstance* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "matrix");
    ConvolutionFilter& f = filter();
    if (f.matrixCount > 0)
        toplevel->readNumberArray(value->toValue(), f.matrix.get(), uint32_t(f.matrixCount));
}

double ConvolutionFilterObject::get_divisor() {
    return filter().divisor;
}

void ConvolutionFilterObject::set_divisor(double value) {
    filter().divisor = float(value);
}

double ConvolutionFilterObject::get_bias() {
    return filter().bias;
}

void ConvolutionFilterObject::set_bias(double value) {
    filter().bias = float(value);
}

bool ConvolutionFilterObject::get_preserveAlpha() {
    return filter().preserveAlpha != 0;
}

void ConvolutionFilterObject::set_preserveAlpha(bool value) {
    filter().preserveAlpha = value ? 1 : 0;
}

bool ConvolutionFilterObject::get_clamp() {
    return filter().clamp != 0;
}

void ConvolutionFilterObject::set_clamp(bool value) {
    filter().clamp = value ? 1 : 0;
}

uint32_t ConvolutionFilterObject::get_color() {
    return filter().color & 0xFFFFFFu;
}

void ConvolutionFilterObject::set_color(uint32_t value) {
    filter().color = withColor(filter().color, value);
}

double ConvolutionFilterObject::get_alpha() {
    return (filter().color >> 24) / 255.0;
}

void ConvolutionFilterObject::set_alpha(double value) {
    filter().color = withAlpha(filter().color, value);
}

// ---- DisplacementMapFilter ----

DisplacementMapFilterObject::DisplacementMapFilterObject(Nerith::DispatchTable* vtable,
                                                         Nerith::ScriptInstance* delegate)
    : BitmapFilterObject(vtable, delegate, new DisplacementMapFilter()) {}

DisplacementMapFilter& DisplacementMapFilterObject::filter() const {
    return *static_cast<DisplacementMapFilter*>(displayFilter());
}

Nerith::ScriptInstance* DisplacementMapFilterObject::get_mapBitmap() {
    const DisplacementMapFilter& f = filter();
    BitmapDataClass* bitmapClass = BitmapDataClass::of(this);
    if (BitmapDataImpl* record = f.mapRecord())
        return bitmapClass->wrapImpl(record);
    SBitmapCore* core = f.map();
    return core != nullptr ? bitmapClass->createForCore(*core) : nullptr;
}

void DisplacementMapFilterObject::set_mapBitmap(Nerith::ScriptInstance* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "mapBitmap");
    BitmapDataImpl& record = static_cast<BitmapDataObject*>(value)->checkValid(true);
    filter().setMapRecord(&record);
}

Nerith::ScriptInstance* DisplacementMapFilterObject::get_mapPoint() {
    return newScriptPoint(PlayerToplevel::of(this), filter().mapPointX, filter().mapPointY);
}

void DisplacementMapFilterObject::set_mapPoint(Nerith::ScriptInstance* value) {
    PlayerToplevel::of(this)->checkNullParameter(value, "mapPoint");
    double x = 0;
    double y = 0;
    scriptPointValues(value, x, y);
    filter().mapPointX = truncateToInt32(x);
    filter().mapPointY = truncateToInt32(y);
}

uint32_t DisplacementMapFilterObject::get_componentX() {
    return uint32_t(filter().componentX);
}

void DisplacementMapFilterObject::set_componentX(uint32_t value) {
    filter().componentX = int32_t(value);
    filter().markMaximaStale();
}

uint32_t DisplacementMapFilterObject::get_componentY() {
    return uint32_t(filter().componentY);
}

void DisplacementMapFilterObject::set_componentY(uint32_t value) {
    filter().componentY = int32_t(value);
    filter().markMaximaStale();
}

namespace {

constexpr double kMaxDisplacementScale = 65535;

// NaN passes as it is, as the comparisons let it.
float displacementScale(double value) {
    if (value < -kMaxDisplacementScale)
        return float(-kMaxDisplacementScale);
    if (value > kMaxDisplacementScale)
        return float(kMaxDisplacementScale);
    return float(value);
}

}  // namespace

double DisplacementMapFilterObject::get_scaleX() {
    return filter().scaleX;
}

void DisplacementMapFilterObject::set_scaleX(double value) {
    filter().scaleX = displacementScale(value);
}

double DisplacementMapFilterObject::get_scaleY() {
    return filter().scaleY;
}

void DisplacementMapFilterObject::set_scaleY(double value) {
    filter().scaleY = displacementScale(value);
}

Nerith::String* DisplacementMapFilterObject::get_mode() {
    const int32_t mode = filter().mode;
    const bool named = mode >= DisplacementMapFilter::kClamp && mode <= DisplacementMapFilter::kColor;
    return PlayerToplevel::of(this)->core()->internCString(
        DisplacementMapFilter::modeName(named ? mode : DisplacementMapFilter::kWrap));
}

void DisplacementMapFilterObject::set_mode(Nerith::String* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "mode");
    const Nerith::UTF8Text text(value);
    const std::string_view name(text.c_str());
    static constexpr std::pair<std::string_view, int32_t> kModes[] = {
        {"wrap", DisplacementMapFilter::kWrap},
        {"clamp", DisplacementMapFilter::kClamp},
        {"ignore", DisplacementMapFilter::kIgnore},
        {"color", DisplacementMapFilter::kColor}};
    for (const auto& [modeName, mode] : kModes) {
        if (name == modeName) {
            filter().mode = mode;
            return;
        }
    }
    toplevel->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "mode");
}

uint32_t DisplacementMapFilterObject::get_color() {
    return filter().color & 0xFFFFFFu;
}

void DisplacementMapFilterObject::set_color(uint32_t value) {
    filter().color = withColor(filter().color, value);
}

double DisplacementMapFilterObject::get_alpha() {
    return (filter().color >> 24) / 255.0;
}

void DisplacementMapFilterObject::set_alpha(double value) {
    filter().color = withAlpha(filter().color, value);
}

// ---- ColorMatrixFilter ----

ColorMatrixFilterObject::ColorMatrixFilterObject(Nerith::DispatchTable* vtable,
                                                 Nerith::ScriptInstance* delegate)
    : BitmapFilterObject(vtable, delegate, new ColorMatrixFilter()) {}

ColorMatrixFilter& ColorMatrixFilterObject::filter() const {
    return *static_cast<ColorMatrixFilter*>(displayFilter());
}

Nerith::ScriptInstance* ColorMatrixFilterObject::get_matrix() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ArrayObject* array =
        Nerith::ArrayClass::ofToplevel(toplevel)->newArray(ColorMatrixFilter::kElements);
    for (int32_t i = 0; i < ColorMatrixFilter::kElements; i++)
        array->setIndexedProperty(uint32_t(i), toplevel->core()->doubleToValue(filter().matrix[i]));
    return array;
}

void ColorMatrixFilterObject::set_matrix(Nerith::ScriptInstance* value) {
    PlayerToplevel::of(this)->readNumberArray(value != nullptr ? value->toValue() : Nerith::kNullObjectValue,
                                              filter().matrix, ColorMatrixFilter::kElements);
    filter().prepare();
}

}  // namespace PlayerScript

// ---- Reading a filter list back ----

Nerith::ScriptInstance* DisplayFilter::createScriptObject(PlayerScript::PlayerToplevel* toplevel) const {
    const uint32_t classId = PlayerScript::scriptClassOf(filterType());
    if (classId == 0)
        toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg(scriptClassName()));
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* object =
        static_cast<PlayerScript::BitmapFilterObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    object->adoptFilter(clone());
    // A shader filter names its Shader again (2171 when it lost its data).
    if (filterType() == kShader)
        static_cast<PlayerScript::ShaderFilterObject*>(object)->set_shader(
            static_cast<const ShaderFilter*>(this)->shader());
    return object;
}
