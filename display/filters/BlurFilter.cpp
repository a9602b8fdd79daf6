#include "display/filters/BlurFilter.h"

#include "content/parsing/SwfStreamParser.h"

BlurFilter::BlurFilter(SwfStreamParser& in) {
    blurX = readFixedUnsigned(in);
    blurY = readFixedUnsigned(in);
    const uint8_t bits = in.getUI8();
    quality = bits >> 3;  // the low three bits are reserved
}

DisplayFilter* BlurFilter::clone() const {
    auto* copy = new BlurFilter();
    copy->blurX = blurX;
    copy->blurY = blurY;
    copy->quality = quality;
    return copy;
}

bool BlurFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != kBlur)
        return false;
    const auto& blur = static_cast<const BlurFilter&>(other);
    return blurX == blur.blurX && blurY == blur.blurY && quality == blur.quality;
}
