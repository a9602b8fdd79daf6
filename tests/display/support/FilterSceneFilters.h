// The filters of the filter scene: one of each kind, with the settings
// the scene draws them with, for the scene in cpu mode and for the GPU
// filters compared with it.
#pragma once

#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/filters/FilterList.h"

namespace display_testing {

// One filter of each kind, in the order of their kind numbers.
inline void addFilterOfKind(int32_t kind, FilterList& list) {
    switch (kind) {
        case DisplayFilter::kDropShadow: {
            auto* shadow = new DropShadowFilter();
            shadow->blurX = shadow->blurY = 3;
            list.append(shadow);
            break;
        }
        case DisplayFilter::kBlur: {
            auto* blur = new BlurFilter();
            blur->blurX = 5;
            blur->blurY = 3;
            blur->quality = 2;
            list.append(blur);
            break;
        }
        case DisplayFilter::kGlow: {
            auto* glow = new GlowFilter();
            glow->blurX = glow->blurY = 6;
            list.append(glow);
            break;
        }
        case DisplayFilter::kBevel:
            list.append(new BevelFilter());
            break;
        case DisplayFilter::kGradientGlow:
        case DisplayFilter::kGradientBevel: {
            auto* gradient = new GradientFilter(kind == DisplayFilter::kGradientBevel);
            gradient->colorCount = 3;
            const uint32_t colours[] = {0x00FFFFFF, 0xFF00C0C0, 0xFF400080};
            const uint8_t ratios[] = {0, 128, 255};
            for (int i = 0; i < 3; i++) {
                gradient->colors[i] = colours[i];
                gradient->ratios[i] = ratios[i];
            }
            gradient->blurX = gradient->blurY = 5;
            gradient->rebuildRamp();
            list.append(gradient);
            break;
        }
        case DisplayFilter::kConvolution: {
            auto* convolution = new ConvolutionFilter();
            convolution->resize(3, 3);
            const float edge[] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
            for (int i = 0; i < 9; i++)
                convolution->matrix[i] = edge[i];
            list.append(convolution);
            break;
        }
        case DisplayFilter::kColorMatrix: {
            auto* swap = new ColorMatrixFilter();
            // Red from blue, green from red, blue from green.
            swap->matrix[0] = swap->matrix[6] = swap->matrix[12] = 0;
            swap->matrix[2] = swap->matrix[5] = swap->matrix[11] = swap->matrix[18] = 1;
            swap->prepare();
            list.append(swap);
            break;
        }
    }
}

}  // namespace display_testing
