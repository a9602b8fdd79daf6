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
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;

    // Recomputes the derived fields from the matrix; call after it changes.
    void prepare();

    float matrix[kElements] = {};
    // Only the alpha is scaled, by m18 (0..1): the other rows are the
    // identity without offsets.
    bool alphaOnly = true;
    // fixedMatrix holds the elements × 2048, rounded, and every row's sums
    // stay within the fixed-point range.
    bool fixedValid = false;
    int32_t fixedMatrix[kElements] = {};
};
