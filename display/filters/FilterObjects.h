// The script filter classes of zarvo.filters and the display filter each
// object carries. A filter's properties are native accessors over the
// carried filter's fields, converting and clamping on the way; the filter
// list setter of display objects stores clones of the carried filters, and
// reading a list back makes new script objects from its filters
// (DisplayFilter::createScriptObject).
#pragma once

#include <cstdint>

#include "vm/library/NativeClassCreation.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class String;
}

class BlurFilter;
class ColorMatrixFilter;
class ConvolutionFilter;
class DisplacementMapFilter;
class DisplayFilter;
class DropShadowFilter;
class GradientFilter;

namespace PlayerScript {

// The class object of every filter class: an empty prototype, instances of
// its own instance class.
template <class Instance>
class FilterClass final : public Nerith::ClassClosure {
public:
    explicit FilterClass(Nerith::DispatchTable* classTable)
        : ClassClosure(classTable, Nerith::createNativeInstance<Instance>) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable) {
        return Nerith::createNativeClassObject<FilterClass>(classTable);
    }
};

// zarvo.filters.BitmapFilter: the carried filter, owned; none for the
// abstract base.
class BitmapFilterObject : public Nerith::ScriptInstance {
public:
    BitmapFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate,
                       DisplayFilter* filter = nullptr);
    ~BitmapFilterObject() override;

    // The filter a user of the object takes (after prepareDisplayFilter).
    DisplayFilter* displayFilter() const { return m_filter; }
    // The kind of the carried filter (DisplayFilter::Kind); -1 for none.
    int32_t filterKind() const;
    // Readies the carried filter for a user; all but the shader filter
    // always are.
    virtual BitmapFilterObject* prepareDisplayFilter() { return this; }
    // Replaces the carried filter by `filter` (owned from now on).
    void adoptFilter(DisplayFilter* filter);

private:
    DisplayFilter* m_filter;
};
// The base filter itself cannot be made (ArgumentError 2012); its
// subclasses construct as any class.
class BitmapFilterClass final : public Nerith::ClassClosure {
public:
    explicit BitmapFilterClass(Nerith::DispatchTable* classTable)
        : ClassClosure(classTable, Nerith::createNativeInstance<BitmapFilterObject>) {}
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable) {
        return Nerith::createNativeClassObject<BitmapFilterClass>(classTable);
    }
    Nerith::TaggedValue construct(uint32_t, Nerith::TaggedValue*) override { raiseNotInstantiable(); }
};

class BlurFilterObject final : public BitmapFilterObject {
public:
    BlurFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    double get_blurX();
    void set_blurX(double value);
    double get_blurY();
    void set_blurY(double value);
    int32_t get_quality();
    void set_quality(int32_t value);

private:
    BlurFilter& filter() const;
};
using BlurFilterClass = FilterClass<BlurFilterObject>;

// The drop-shadow family's accessors, one implementation for every class
// that has the property.
class DropShadowFilterObject : public BitmapFilterObject {
public:
    DropShadowFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    double get_distance();
    void set_distance(double value);
    // Degrees outside, radians inside.
    double get_angle();
    void set_angle(double value);
    // The low 24 bits of the colour; its alpha byte stays.
    uint32_t get_color();
    void set_color(uint32_t value);
    double get_alpha();
    void set_alpha(double value);
    // Clamped to 0..255.
    double get_blurX();
    void set_blurX(double value);
    double get_blurY();
    void set_blurY(double value);
    // 8.8 fixed point inside, clamped to 0..255.
    double get_strength();
    void set_strength(double value);
    // Clamped to 0..15.
    int32_t get_quality();
    void set_quality(int32_t value);
    bool get_inner();
    void set_inner(bool value);
    bool get_knockout();
    void set_knockout(bool value);
    bool get_hideObject();
    void set_hideObject(bool value);
    // Bevels: the highlight is the main colour.
    uint32_t get_highlightColor() { return get_color(); }
    void set_highlightColor(uint32_t value) { set_color(value); }
    double get_highlightAlpha() { return get_alpha(); }
    void set_highlightAlpha(double value) { set_alpha(value); }
    uint32_t get_shadowColor();
    void set_shadowColor(uint32_t value);
    double get_shadowAlpha();
    void set_shadowAlpha(double value);
    // "inner", "outer" or "full" (any other text); TypeError 2007 for null.
    Nerith::String* get_type();
    void set_type(Nerith::String* value);
    // Gradient glows and bevels: the stops. colors sets the count, ratios
    // can only lower it, alphas fills the stops below it (255 where the
    // array ends); each setter rebuilds the ramp. TypeError 2007 for null.
    Nerith::ScriptInstance* get_colors();
    void set_colors(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_alphas();
    void set_alphas(Nerith::ScriptInstance* value);
    Nerith::ScriptInstance* get_ratios();
    void set_ratios(Nerith::ScriptInstance* value);

protected:
    DropShadowFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate,
                           DropShadowFilter* filter);

private:
    DropShadowFilter& filter() const;
    // Only the gradient classes declare the stops' accessors.
    GradientFilter& gradient() const;
};
using DropShadowFilterClass = FilterClass<DropShadowFilterObject>;

class GlowFilterObject final : public DropShadowFilterObject {
public:
    GlowFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
};
using GlowFilterClass = FilterClass<GlowFilterObject>;

class BevelFilterObject final : public DropShadowFilterObject {
public:
    BevelFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
};
using BevelFilterClass = FilterClass<BevelFilterObject>;

class GradientGlowFilterObject final : public DropShadowFilterObject {
public:
    GradientGlowFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
};
using GradientGlowFilterClass = FilterClass<GradientGlowFilterObject>;

class GradientBevelFilterObject final : public DropShadowFilterObject {
public:
    GradientBevelFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
};
using GradientBevelFilterClass = FilterClass<GradientBevelFilterObject>;

class ConvolutionFilterObject final : public BitmapFilterObject {
public:
    ConvolutionFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    // Truncated and clamped to 0..15; the matrix grows to fit, never
    // shrinks.
    double get_matrixX();
    void set_matrixX(double value);
    double get_matrixY();
    void set_matrixY(double value);
    // Every stored value; set fills them all (0 past the array's end).
    // TypeError 2007 for null.
    Nerith::ScriptInstance* get_matrix();
    void set_matrix(Nerith::ScriptInstance* value);
    double get_divisor();
    void set_divisor(double value);
    double get_bias();
    void set_bias(double value);
    bool get_preserveAlpha();
    void set_preserveAlpha(bool value);
    bool get_clamp();
    void set_clamp(bool value);
    // The colour outside the object, as the drop shadow's colour and alpha.
    uint32_t get_color();
    void set_color(uint32_t value);
    double get_alpha();
    void set_alpha(double value);

private:
    ConvolutionFilter& filter() const;
};
using ConvolutionFilterClass = FilterClass<ConvolutionFilterObject>;

class DisplacementMapFilterObject final : public BitmapFilterObject {
public:
    DisplacementMapFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    // A new BitmapData over the map's record at every read, null without a
    // map. Set: TypeError 2007 for null, ArgumentError 2015 for a disposed
    // bitmap.
    Nerith::ScriptInstance* get_mapBitmap();
    void set_mapBitmap(Nerith::ScriptInstance* value);
    // A new Point; set truncates to whole pixels (TypeError 2007 for null).
    Nerith::ScriptInstance* get_mapPoint();
    void set_mapPoint(Nerith::ScriptInstance* value);
    uint32_t get_componentX();
    void set_componentX(uint32_t value);
    uint32_t get_componentY();
    void set_componentY(uint32_t value);
    // Clamped to -65535..65535.
    double get_scaleX();
    void set_scaleX(double value);
    double get_scaleY();
    void set_scaleY(double value);
    // One of the four mode names exactly, else ArgumentError 2008.
    Nerith::String* get_mode();
    void set_mode(Nerith::String* value);
    uint32_t get_color();
    void set_color(uint32_t value);
    double get_alpha();
    void set_alpha(double value);

private:
    DisplacementMapFilter& filter() const;
};
using DisplacementMapFilterClass = FilterClass<DisplacementMapFilterObject>;

class ColorMatrixFilterObject final : public BitmapFilterObject {
public:
    ColorMatrixFilterObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);

    // ---- Natives ----
    // A new Array of the twenty numbers.
    Nerith::ScriptInstance* get_matrix();
    // ArgumentError 2005 for anything but an Array; places past its length
    // read 0.
    void set_matrix(Nerith::ScriptInstance* value);

private:
    ColorMatrixFilter& filter() const;
};
using ColorMatrixFilterClass = FilterClass<ColorMatrixFilterObject>;

}  // namespace PlayerScript
