// ConvolutionFilter: each pixel becomes a weighted sum of the pixels around
// it, by a matrix of weights, a divisor and a bias.
#pragma once

#include <memory>

#include "display/filters/DisplayFilter.h"

class ConvolutionFilter final : public DisplayFilter {
public:
    ConvolutionFilter() = default;
    // From a CONVOLUTIONFILTER record.
    explicit ConvolutionFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kConvolution; }
    const char* scriptClassName() const override { return "zarvo.filters.ConvolutionFilter"; }
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* extra,
                             const SRECT& pointRect) const override;
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;

    // Copies every field, the matrix into a new array of matrixCount floats.
    void assign(const ConvolutionFilter& other);
    // Sets the size; the array grows (old values by index, 0 after them)
    // when it holds fewer than columns × rows values, and never shrinks.
    void resize(int32_t columns, int32_t rows);

    int32_t matrixX = 0;
    int32_t matrixY = 0;
    // Row by row; matrixCount floats (at least matrixX × matrixY).
    std::unique_ptr<float[]> matrix;
    int32_t matrixCount = 0;
    float divisor = 1.0f;
    float bias = 0.0f;
    uint8_t preserveAlpha = 1;
    uint8_t clamp = 1;
    uint32_t color = 0;
};
