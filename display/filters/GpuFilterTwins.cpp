#include "display/filters/GpuFilterTwins.h"

#include <algorithm>

#include "display/filters/BlurFilter.h"
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "display/filters/DisplacementMapFilter.h"
#include "display/filters/DropShadowFilter.h"
#include "display/geometry/ColorAlpha.h"
#include "render/gpu/filters/GPUBlurFilter.h"
#include "render/gpu/filters/GPUColorMatrixFilter.h"
#include "render/gpu/filters/GPUConvolutionFilter.h"
#include "render/gpu/filters/GPUDisplacementMapFilter.h"
#include "render/gpu/filters/GPUShadowFilter.h"
#include "render/gpu/filters/GpuFilterTwin.h"

namespace {

GpuShadowSettings shadowSettingsOf(DropShadowFilter& f) {
    GpuShadowSettings s;
    s.type = f.filterType();
    s.colour = f.color;
    s.secondColour = f.shadowColor;
    s.blurX = f.blurX;
    s.blurY = f.blurY;
    s.quality = f.quality;
    s.strength = f.strength;
    s.angle = f.angle;
    s.distance = f.distance;
    s.inner = f.inner != 0;
    s.knockout = f.knockout != 0;
    s.compositeSource = f.compositeSource != 0;
    s.bevel = f.twoSided != 0 || s.type == DisplayFilter::kBevel;
    s.full = f.onTop != 0;
    if (s.type == DisplayFilter::kGradientGlow || s.type == DisplayFilter::kGradientBevel) {
        auto& gradient = static_cast<GradientFilter&>(f);
        // A gradient without entries is transparent black at its end, and
        // keeps that entry.
        if (gradient.colorCount == 0) {
            gradient.colorCount = 1;
            gradient.ratios[0] = 255;
            gradient.colors[0] = 0;
            gradient.rebuildRamp();
        }
        s.gradientCount = std::min<int32_t>(gradient.colorCount, GradientFilter::kMaxStops);
        std::copy(gradient.ratios, gradient.ratios + s.gradientCount, s.ratios);
        std::copy(gradient.colors, gradient.colors + s.gradientCount, s.gradientColours);
    }
    return s;
}

}  // namespace

std::unique_ptr<GPUFilter> createGpuFilter(GLRenderInterface& ri, DisplayFilter& filter) {
    switch (filter.filterType()) {
        case DisplayFilter::kDropShadow:
        case DisplayFilter::kGlow:
        case DisplayFilter::kBevel:
        case DisplayFilter::kGradientGlow:
        case DisplayFilter::kGradientBevel: {
            auto& shadow = static_cast<DropShadowFilter&>(filter);
            return std::make_unique<GPUShadowFilter>(ri, [&shadow] { return shadowSettingsOf(shadow); });
        }
        case DisplayFilter::kBlur: {
            auto& blur = static_cast<BlurFilter&>(filter);
            return std::make_unique<GPUBlurFilter>(
                ri, [&blur] { return GpuBlurSettings{blur.blurX, blur.blurY, blur.quality}; });
        }
        case DisplayFilter::kConvolution: {
            auto& convolution = static_cast<ConvolutionFilter&>(filter);
            return std::make_unique<GPUConvolutionFilter>(ri, [&convolution] {
                GpuConvolutionSettings s;
                s.matrixX = convolution.matrixX;
                s.matrixY = convolution.matrixY;
                if (convolution.matrix != nullptr)
                    s.elements.assign(convolution.matrix.get(), convolution.matrix.get() + convolution.matrixCount);
                s.divisor = convolution.divisor;
                s.bias = convolution.bias;
                s.preserveAlpha = convolution.preserveAlpha != 0;
                s.clamp = convolution.clamp != 0;
                s.colour = convolution.color;
                return s;
            });
        }
        case DisplayFilter::kColorMatrix: {
            auto& matrix = static_cast<ColorMatrixFilter&>(filter);
            return std::make_unique<GPUColorMatrixFilter>(ri, [&matrix] {
                GpuColorMatrixSettings s;
                std::copy(matrix.matrix, matrix.matrix + ColorMatrixFilter::kElements, s.matrix);
                return s;
            });
        }
        case DisplayFilter::kDisplacementMap: {
            auto& displacement = static_cast<DisplacementMapFilter&>(filter);
            return std::make_unique<GPUDisplacementMapFilter>(ri, [&displacement] {
                GpuDisplacementSettings s;
                s.map = displacement.map();
                s.mapPointX = displacement.mapPointX;
                s.mapPointY = displacement.mapPointY;
                s.componentX = displacement.componentX;
                s.componentY = displacement.componentY;
                s.scaleX = displacement.scaleX;
                s.scaleY = displacement.scaleY;
                s.mode = displacement.mode;
                s.premultipliedColour = multiplyColorByAlpha(displacement.color | 0xFF000000u, displacement.color >> 24);
                if (s.map != nullptr)
                    displacement.largestDisplacements(s.largestX, s.largestY);
                return s;
            });
        }
        default:
            return nullptr;
    }
}

GPUFilter* DisplayFilter::gpuFilterObject(GLRenderInterface& ri) {
    if (m_gpuTwin == nullptr || m_gpuTwin->filter() == nullptr || !m_gpuTwin->belongsTo(ri)) {
        m_gpuTwin.reset();
        std::unique_ptr<GPUFilter> filter = createGpuFilter(ri, *this);
        if (filter == nullptr)
            return nullptr;
        m_gpuTwin = std::make_unique<GpuFilterTwin>(ri, std::move(filter));
    }
    return m_gpuTwin->filter();
}

void DisplayFilter::releaseGpuResources() {
    m_gpuTwin.reset();
}
