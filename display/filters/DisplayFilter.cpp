#include "display/filters/DisplayFilter.h"

#include <bit>

#include "content/parsing/SwfStreamParser.h"
#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "render/gpu/filters/GpuFilterTwin.h"

DisplayFilter::DisplayFilter() = default;

DisplayFilter::~DisplayFilter() = default;

DisplayFilter* DisplayFilter::readRecord(int32_t filterId, SwfStreamParser& in) {
    switch (filterId) {
        case kDropShadow:
            return new DropShadowFilter(in);
        case kBlur:
            return new BlurFilter(in);
        case kGlow:
            return new GlowFilter(in);
        case kBevel:
            return new BevelFilter(in);
        case kGradientGlow:
            return new GradientFilter(false, in);
        case kConvolution:
            return new ConvolutionFilter(in);
        case kColorMatrix:
            return new ColorMatrixFilter(in);
        case kGradientBevel:
            return new GradientFilter(true, in);
        default:
            return nullptr;
    }
}

double DisplayFilter::readFixedUnsigned(SwfStreamParser& in) {
    return in.getUI32() / 65536.0;
}

double DisplayFilter::readFixedSigned(SwfStreamParser& in) {
    return int32_t(in.getUI32()) / 65536.0;
}

float DisplayFilter::readFloat(SwfStreamParser& in) {
    return std::bit_cast<float>(in.getUI32());
}

uint32_t DisplayFilter::readRgba(SwfStreamParser& in) {
    const uint32_t red = in.getUI8(), green = in.getUI8(), blue = in.getUI8(), alpha = in.getUI8();
    return alpha << 24 | red << 16 | green << 8 | blue;
}
