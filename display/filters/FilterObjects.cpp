#include "display/filters/FilterObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "PlayerLibraryConstants.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/DropShadowFilter.h"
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
    return object;
}
