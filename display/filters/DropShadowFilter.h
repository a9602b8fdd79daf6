// The drop-shadow family: drop shadow, glow, bevel and the gradient glow
// and bevel share one parameter layout; a glow and a bevel are drop shadows
// with other defaults, a gradient filter adds its colour stops.
#pragma once

#include "display/filters/DisplayFilter.h"

class DropShadowFilter : public DisplayFilter {
public:
    DropShadowFilter() = default;
    // From a DROPSHADOWFILTER record.
    explicit DropShadowFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kDropShadow; }
    const char* scriptClassName() const override { return "zarvo.filters.DropShadowFilter"; }
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* extra,
                             const SRECT& pointRect) const override;
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;

    uint32_t color = 0xFF000000;
    uint32_t shadowColor = 0xFF000000;
    double blurX = 4.0;
    double blurY = 4.0;
    int32_t quality = 1;
    int32_t strength = 256;  // 8.8 fixed point
    double angle = 0.785398163;
    double distance = 4.0;
    uint8_t inner = 0;
    uint8_t knockout = 0;
    uint8_t compositeSource = 1;
    uint8_t twoSided = 0;
    uint8_t onTop = 0;

    // The colour of a blurred, offset alpha value (−255..255 for the
    // two-sided kinds); c1 and c2 are color and shadowColor premultiplied.
    virtual uint32_t colorOfValue(int32_t value, uint32_t c1, uint32_t c2) const;

protected:
    // Whether the colour follows the sign or size of the value (bevels and
    // gradients) rather than being one colour at the value's alpha.
    virtual bool colorByValue() const { return false; }

    // Copies the shared fields into a new filter of the caller's class.
    DisplayFilter* copyFieldsInto(DropShadowFilter* copy) const;
    bool sameFields(const DropShadowFilter& other) const;
    // The blur sizes, angle, distance and strength of the records.
    void readBlurAngleDistanceStrength(SwfStreamParser& in);
    // The flag byte ending a shadow or glow record: inner, knockout,
    // composite source, five bits of passes.
    void readThreeFlagsAndPasses(SwfStreamParser& in);
    // The flag byte ending a bevel or gradient record: inner, knockout,
    // composite source, on top, four bits of passes.
    void readFourFlagsAndPasses(SwfStreamParser& in);
};

class GlowFilter final : public DropShadowFilter {
public:
    GlowFilter();
    // From a GLOWFILTER record.
    explicit GlowFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kGlow; }
    const char* scriptClassName() const override { return "zarvo.filters.GlowFilter"; }
    DisplayFilter* clone() const override { return copyFieldsInto(new GlowFilter()); }
};

class BevelFilter final : public DropShadowFilter {
public:
    BevelFilter();
    // From a BEVELFILTER record.
    explicit BevelFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kBevel; }
    const char* scriptClassName() const override { return "zarvo.filters.BevelFilter"; }
    DisplayFilter* clone() const override { return copyFieldsInto(new BevelFilter()); }

    uint32_t colorOfValue(int32_t value, uint32_t c1, uint32_t c2) const override;

protected:
    bool colorByValue() const override { return true; }
};

// The gradient glow (one-sided) and gradient bevel (two-sided).
class GradientFilter final : public DropShadowFilter {
public:
    static constexpr int32_t kMaxStops = 16;

    explicit GradientFilter(bool bevel);
    // From a GRADIENTGLOWFILTER or GRADIENTBEVELFILTER record.
    GradientFilter(bool bevel, SwfStreamParser& in);

    int32_t filterType() const override { return twoSided ? kGradientBevel : kGradientGlow; }
    const char* scriptClassName() const override;
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    // The ramp from the stops: each index between the stops around it,
    // channel by channel with integer division, then premultiplied. Called
    // after the stops change.
    void rebuildRamp();

    uint8_t colorCount = 0;
    uint8_t ratios[kMaxStops] = {};
    uint32_t colors[kMaxStops] = {};
    // Premultiplied colours for indexes 0..256; drawing uses 0..255.
    uint32_t ramp[257] = {};

    uint32_t colorOfValue(int32_t value, uint32_t c1, uint32_t c2) const override;

protected:
    bool colorByValue() const override { return true; }
};
