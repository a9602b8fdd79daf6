#include "render/software/BlendModes.h"

#include <algorithm>

#include "render/software/ShaderJob.h"
#include "render/software/SpanTables.h"

namespace {

inline int32_t div255(int32_t x) {
    return (x + (x >> 8) + 1) >> 8;
}

inline int32_t overAlpha(int32_t sa, int32_t da) {
    return da == 255 ? 255 : sa + div255(da * (255 - sa));
}

// The overlay term with the branch already chosen.
inline int32_t overlayLane(int32_t s, int32_t d, int32_t sa, int32_t da, bool upper) {
    if (upper) {
        int32_t f = da * (sa - s) + (2 * s - sa) * d;
        return s + d - ((f + ((f + 255) >> 8) + 256) >> 8);
    }
    return div255(d * (255 - sa) + s * (2 * d - da + 255));
}

SpanPixel blendNormal(SpanPixel s, SpanPixel d) {
    uint32_t inverse = 256 - s.lane[kLaneAlpha];
    for (int k = 0; k < 4; k++) {
        d.lane[k] = uint16_t(s.lane[k] + ((d.lane[k] * inverse) >> 8));
    }
    return d;
}

// Each mode's formula on one pixel; spans run the chosen formula in a loop
// of their own, so that the compiler can vectorise it.
template <uint8_t Mode>
inline SpanPixel blendOne(SpanPixel src, SpanPixel dst) {
    int32_t sa = src.lane[kLaneAlpha], da = dst.lane[kLaneAlpha];
    SpanPixel out;
    auto colours = [&](auto&& lane) {
        for (int k = 0; k < 3; k++) {
            out.lane[k] = uint16_t(lane(int32_t(src.lane[k]), int32_t(dst.lane[k])));
        }
        out.lane[kLaneAlpha] = uint16_t(overAlpha(sa, da));
    };
    if constexpr (Mode == kBlendMultiply) {
        colours([&](int32_t s, int32_t d) { return div255(s * (255 - da) + s * d + d * (255 - sa)); });
    } else if constexpr (Mode == kBlendScreen) {
        colours([&](int32_t s, int32_t d) { return div255((s + d) * 255 - s * d); });
    } else if constexpr (Mode == kBlendLighten) {
        colours([&](int32_t s, int32_t d) {
            return std::max(d + div255(s * (255 - da)), s + div255(d * (255 - sa)));
        });
    } else if constexpr (Mode == kBlendDarken) {
        colours([&](int32_t s, int32_t d) {
            return std::min(d + div255(s * (255 - da)), s + div255(d * (255 - sa)));
        });
    } else if constexpr (Mode == kBlendDifference) {
        colours([&](int32_t s, int32_t d) { return div255((s + d) * 255 - 2 * std::min(sa * d, da * s)); });
    } else if constexpr (Mode == kBlendAdd || Mode == kBlendSubtract) {
        for (int k = 0; k < 3; k++) {
            int32_t s = src.lane[k], d = dst.lane[k];
            out.lane[k] = uint16_t(Mode == kBlendAdd ? std::min(s + d, 255) : std::max(d - s, 0));
        }
        out.lane[kLaneAlpha] = uint16_t(std::min(sa + da, 255));
    } else if constexpr (Mode == kBlendInvert) {
        colours([&](int32_t, int32_t d) { return div255((sa + d) * 255 - 2 * sa * d); });
    } else if constexpr (Mode == kBlendAlpha || Mode == kBlendErase) {
        for (int k = 0; k < 4; k++) {
            out.lane[k] = uint16_t(div255(dst.lane[k] * (Mode == kBlendAlpha ? sa : 255 - sa)));
        }
    } else if constexpr (Mode == kBlendOverlay) {
        colours([&](int32_t s, int32_t d) { return overlayLane(s, d, sa, da, d > (da >> 1)); });
    } else if constexpr (Mode == kBlendHardlight) {
        colours([&](int32_t s, int32_t d) { return overlayLane(s, d, sa, da, s > (sa >> 1)); });
    } else {
        out = blendNormal(src, dst);
    }
    return out;
}

template <uint8_t Mode>
void blendLoop(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) {
    if (constant) {
        SpanPixel s = source[0];
        for (int32_t i = 0; i < count; i++) {
            destination[i] = blendOne<Mode>(s, destination[i]);
        }
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        destination[i] = blendOne<Mode>(source[i], destination[i]);
    }
}

using BlendLoop = void (*)(const SpanPixel*, SpanPixel*, int32_t, bool);

// Indexed by mode; modes 0 to 2 and 15 composite over.
constexpr BlendLoop kBlendLoops[16] = {
    blendLoop<kBlendNormal>,   blendLoop<kBlendNormal>,     blendLoop<kBlendNormal>,
    blendLoop<kBlendMultiply>, blendLoop<kBlendScreen>,     blendLoop<kBlendLighten>,
    blendLoop<kBlendDarken>,   blendLoop<kBlendDifference>, blendLoop<kBlendAdd>,
    blendLoop<kBlendSubtract>, blendLoop<kBlendInvert>,     blendLoop<kBlendAlpha>,
    blendLoop<kBlendErase>,    blendLoop<kBlendOverlay>,    blendLoop<kBlendHardlight>,
    blendLoop<kBlendNormal>,
};

}  // namespace

SpanPixel blendPixel(SpanPixel src, SpanPixel dst, uint8_t mode, ShaderThreadJob* shader) {
    SpanPixel out = dst;
    if (mode == kBlendShader && shader) {
        shader->blendSpan(&src, &out, 1, false);
        return out;
    }
    kBlendLoops[mode <= kBlendShader ? mode : uint8_t(kBlendNormal)](&src, &out, 1, false);
    return out;
}

void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, uint8_t mode, bool constant,
               ShaderThreadJob* shader) {
    if (mode <= kBlendLayer || mode >= kBlendShader) {
        if (mode == kBlendShader && shader) {
            shader->blendSpan(source, destination, count, constant);
            return;
        }
        if (constant) {
            compositeSolidOver(source[0], destination, count);
        } else {
            compositeSpanOver(source, destination, count);
        }
        return;
    }
    if (mode == kBlendAdd) {
        compositeSpanAdd(source, destination, count, constant);
        return;
    }
    kBlendLoops[mode](source, destination, count, constant);
}
