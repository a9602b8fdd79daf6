// ColorMatrixFilter: every pixel's colour through a 4 × 5 matrix (for each
// output channel the multipliers of red, green, blue and alpha, then an
// offset).
#pragma once

#include "display/filters/DisplayFilter.h"

class ColorMatrixFilter final : public DisplayFilter {
public:
    static constexpr int32_t kElements = 20;

    ColorMatrixFilter();
    // From a COLORMATRIXFILTER record.
    explicit ColorMatrixFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kColorMatrix; }
    const char* scriptClassName() const override { return "zarvo.filters.ColorMatrixFilter"; }
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* extra,
                             const SRECT& pointRect) const override;

    float matrix[kElements] = {};
};
