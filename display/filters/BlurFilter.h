// BlurFilter: a box blur repeated `quality` times in each direction. The
// software blur runs on the calling thread: its two directions each read
// whole lines, which bands of rows cannot split.
#pragma once

#include "display/filters/DisplayFilter.h"

class BlurFilter final : public DisplayFilter {
public:
    BlurFilter() = default;
    // From a BLURFILTER record.
    explicit BlurFilter(SwfStreamParser& in);

    int32_t filterType() const override { return kBlur; }
    const char* scriptClassName() const override { return "zarvo.filters.BlurFilter"; }
    DisplayFilter* clone() const override;
    bool equals(const DisplayFilter& other) const override;

    void calcBounds(const SRECT& objectRect, const SRECT& inRect, SRECT& outRect, int32_t unit,
                    FilterScale scale) const override;
    bool applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                     const SRECT& objectRect, FilterScale scale, const FilterContext& context) const override;
    bool applyFilterToCanvas(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                             const SRECT& objectRect, FilterScale scale, Canvas* extra,
                             const SRECT& pointRect) const override;

    // Blurs sourceRect of a locked canvas into a locked canvas at destPoint
    // (the pair clipped to both). Destinations other than the 32-bit
    // formats are left alone; a source of another format is first copied
    // into a surface of the destination's format, made with makeCanvas
    // (none made: nothing drawn).
    void blurRect(Canvas& source, const SRECT& sourceRect, Canvas& dest, SPOINT destPoint, FilterScale scale,
                  const FilterContext& context) const;

    double blurX = 4.0;
    double blurY = 4.0;
    int32_t quality = 1;

private:
    // The box widths at the scale and the growth they give.
    struct ScaledBlur {
        double bx;
        double by;
        int32_t gx;
        int32_t gy;
    };
    ScaledBlur scaled(FilterScale scale) const;
};
