#include "display/filters/DropShadowFilter.h"

#include <algorithm>
#include <iterator>

#include "content/parsing/SwfStreamParser.h"

// ---- Drop shadow ----------------------------------------------------------------

DropShadowFilter::DropShadowFilter(SwfStreamParser& in) {
    color = readRgba(in);
    readBlurAngleDistanceStrength(in);
    readThreeFlagsAndPasses(in);
}

void DropShadowFilter::readThreeFlagsAndPasses(SwfStreamParser& in) {
    in.initBits();
    inner = uint8_t(in.getBits(1));
    knockout = uint8_t(in.getBits(1));
    compositeSource = uint8_t(in.getBits(1));
    quality = int32_t(in.getBits(5));
    in.returnUnusedBitBytes();
}

void DropShadowFilter::readBlurAngleDistanceStrength(SwfStreamParser& in) {
    blurX = readFixedUnsigned(in);
    blurY = readFixedUnsigned(in);
    angle = readFixedSigned(in);
    distance = readFixedSigned(in);
    strength = in.getUI16();
}

void DropShadowFilter::readFourFlagsAndPasses(SwfStreamParser& in) {
    in.initBits();
    inner = uint8_t(in.getBits(1));
    knockout = uint8_t(in.getBits(1));
    compositeSource = uint8_t(in.getBits(1));
    onTop = uint8_t(in.getBits(1));
    quality = int32_t(in.getBits(4));
    in.returnUnusedBitBytes();
}

DisplayFilter* DropShadowFilter::clone() const {
    return copyFieldsInto(new DropShadowFilter());
}

DisplayFilter* DropShadowFilter::copyFieldsInto(DropShadowFilter* copy) const {
    copy->color = color;
    copy->shadowColor = shadowColor;
    copy->blurX = blurX;
    copy->blurY = blurY;
    copy->quality = quality;
    copy->strength = strength;
    copy->angle = angle;
    copy->distance = distance;
    copy->inner = inner;
    copy->knockout = knockout;
    copy->compositeSource = compositeSource;
    copy->twoSided = twoSided;
    copy->onTop = onTop;
    return copy;
}

bool DropShadowFilter::sameFields(const DropShadowFilter& other) const {
    return color == other.color && shadowColor == other.shadowColor && quality == other.quality &&
           strength == other.strength && inner == other.inner && knockout == other.knockout &&
           compositeSource == other.compositeSource && twoSided == other.twoSided && onTop == other.onTop &&
           blurX == other.blurX && blurY == other.blurY && angle == other.angle && distance == other.distance;
}

bool DropShadowFilter::equals(const DisplayFilter& other) const {
    // The kinds of this family share their fields; the kind test keeps
    // a convolution or blur out.
    const int32_t kind = other.filterType();
    if (kind != filterType())
        return false;
    return sameFields(static_cast<const DropShadowFilter&>(other));
}

// ---- Glow -----------------------------------------------------------------------

GlowFilter::GlowFilter() {
    color = 0xFFFF0000;
    blurX = blurY = 6.0;
    strength = 512;
    angle = 0;
    distance = 0;
}

GlowFilter::GlowFilter(SwfStreamParser& in) : GlowFilter() {
    color = readRgba(in);
    blurX = readFixedUnsigned(in);
    blurY = readFixedUnsigned(in);
    strength = in.getUI16();
    readThreeFlagsAndPasses(in);
}

// ---- Bevel ----------------------------------------------------------------------

BevelFilter::BevelFilter() {
    color = 0xFFFFFFFF;
    inner = 1;
    twoSided = 1;
}

BevelFilter::BevelFilter(SwfStreamParser& in) : BevelFilter() {
    color = readRgba(in);
    shadowColor = readRgba(in);
    readBlurAngleDistanceStrength(in);
    readFourFlagsAndPasses(in);
}

// ---- Gradient glow and bevel ------------------------------------------------------

GradientFilter::GradientFilter(bool bevel) {
    inner = 1;
    twoSided = bevel ? 1 : 0;
}

GradientFilter::GradientFilter(bool bevel, SwfStreamParser& in) : GradientFilter(bevel) {
    const int32_t count = in.getUI8();
    for (int32_t i = 0; i < count; i++) {
        const uint32_t rgba = readRgba(in);
        if (i < kMaxStops)
            colors[i] = rgba;
    }
    for (int32_t i = 0; i < count; i++) {
        const uint8_t ratio = in.getUI8();
        if (i < kMaxStops)
            ratios[i] = ratio;
    }
    colorCount = uint8_t(std::min(count, kMaxStops));
    rebuildRamp();
    readBlurAngleDistanceStrength(in);
    readFourFlagsAndPasses(in);
}

const char* GradientFilter::scriptClassName() const {
    return twoSided ? "zarvo.filters.GradientBevelFilter" : "zarvo.filters.GradientGlowFilter";
}

DisplayFilter* GradientFilter::clone() const {
    auto* copy = new GradientFilter(twoSided != 0);
    copyFieldsInto(copy);
    copy->colorCount = colorCount;
    std::copy(std::begin(ratios), std::end(ratios), copy->ratios);
    std::copy(std::begin(colors), std::end(colors), copy->colors);
    std::copy(std::begin(ramp), std::end(ramp), copy->ramp);
    return copy;
}

bool GradientFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != filterType())
        return false;
    const auto& gradient = static_cast<const GradientFilter&>(other);
    if (!sameFields(gradient) || colorCount != gradient.colorCount)
        return false;
    for (int32_t i = 0; i < colorCount; i++) {
        if (colors[i] != gradient.colors[i] || ratios[i] != gradient.ratios[i])
            return false;
    }
    return true;
}

void GradientFilter::rebuildRamp() {
    if (colorCount == 0) {
        std::fill(std::begin(ramp), std::end(ramp), 0u);
        return;
    }
    int32_t next = 0;  // the first stop at or after the index
    for (int32_t k = 0; k <= 256; k++) {
        if (next < colorCount && k > ratios[next])
            next++;
        const int32_t r0 = next == 0 ? 0 : ratios[next - 1];
        const uint32_t c0 = colors[next == 0 ? 0 : next - 1];
        const int32_t r1 = next < colorCount ? ratios[next] : 256;
        const uint32_t c1 = colors[next < colorCount ? next : colorCount - 1];
        uint32_t entry = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int32_t a = int32_t((c0 >> shift) & 255), b = int32_t((c1 >> shift) & 255);
            const int32_t channel = r1 - r0 < 1 ? a : (b * (k - r0) + a * (r1 - k)) / (r1 - r0);
            entry |= uint32_t(channel & 255) << shift;
        }
        const uint32_t alpha = entry >> 24;
        if (alpha == 0) {
            entry = 0;
        } else if (alpha < 255) {
            uint32_t premultiplied = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8)
                premultiplied |= ((((entry >> shift) & 255) * (alpha + 1)) >> 8) << shift;
            entry = premultiplied;
        }
        ramp[k] = entry;
    }
}
