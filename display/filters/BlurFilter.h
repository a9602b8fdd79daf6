// BlurFilter: a box blur repeated `quality` times in each direction.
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

    double blurX = 4.0;
    double blurY = 4.0;
    int32_t quality = 1;
};
