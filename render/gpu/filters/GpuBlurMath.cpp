#include "render/gpu/filters/GpuBlurMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/filters/GPUFilter.h"

namespace {

constexpr float kQualityFactors[11] = {0.0f, 1.0f, 2.1f, 2.7f, 3.1f, 3.5f, 3.8f, 4.0f, 4.2f, 4.4f, 4.6f};
// The pyramid halves an axis until this radius remains.
constexpr float kPyramidRadius = 4.0f;

float axisRadius(float factor, double blur, float scale) {
    const float radius = factor * std::max(1.0f, scale * (float(blur) - 1.0f) + 1.0f) * 0.5f;
    return radius <= 1.0f ? 0.0f : radius;
}

void halveAxis(float radius, float size, int32_t& levels, float& scale) {
    while (radius > kPyramidRadius) {
        const float halved = std::ceil(size * 0.5f);
        if (halved < 1.0f)
            break;
        radius *= 0.5f;
        scale *= size / halved;
        size = halved;
        levels++;
    }
}

void appendFormatted(GLSLProgramBuilder& b, int stage, bool declaration, const char* pattern, int a,
                     int c = 0, int d = 0, int e = 0) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, c, d, e);
    if (declaration)
        b.appendDeclarations(stage, text);
    else
        b.appendBody(stage, text);
}

}  // namespace

float blurQualityFactor(int32_t quality) {
    if (quality <= 0)
        return 0.0f;
    return quality <= 10 ? kQualityFactors[quality] : float(quality / 2);
}

void computeBlurRadius(int32_t quality, float factor, double blurX, double blurY, float scaleX, float scaleY,
                       float& radiusX, float& radiusY) {
    if (quality == 0) {
        radiusX = radiusY = 0;
        return;
    }
    radiusX = axisRadius(factor, blurX, scaleX);
    radiusY = axisRadius(factor, blurY, scaleY);
}

BlurPyramid planBlurPyramid(float radiusX, float radiusY, float width, float height) {
    BlurPyramid pyramid;
    halveAxis(radiusX, width, pyramid.levelsX, pyramid.scaleX);
    halveAxis(radiusY, height, pyramid.levelsY, pyramid.scaleY);
    return pyramid;
}

int32_t blurTapCount(float radius, float pyramidScale) {
    const float r = radius / pyramidScale;
    if (r == 0)
        return 0;
    if (r <= 2)
        return 3;
    if (r <= 4)
        return 5;
    return r <= 6 ? 7 : 9;
}

void blurWeights(bool box, float radius, float pyramidScale, int32_t taps, float* w) {
    w[0] = 1.0f;
    if (box) {
        const float g = std::max(0.0f, radius / pyramidScale - 0.5f);
        for (int32_t i = 1; i < taps; i++) {
            const auto at = float(i);
            w[i] = at <= g ? 1.0f : (at - 1.0f < g && g < at ? g - (at - 1.0f) : 0.0f);
        }
    } else {
        const float sigma = radius * 0.33333334f;
        for (int32_t i = 1; i < taps; i++) {
            const float x = float(i) * pyramidScale;
            w[i] = std::exp(-(x * x) / (2.0f * sigma * sigma));
        }
    }
    float sum = w[0];
    for (int32_t i = 1; i < taps; i++)
        sum += 2.0f * w[i];
    for (int32_t i = 0; i < taps; i++)
        w[i] /= sum;
}

void pairBlurTaps(int32_t taps, float texel, const float* w, bool horizontal, float* paired, float* offsets) {
    paired[0] = w[0];
    for (int32_t k = 0; k < taps / 2; k++) {
        const float a = w[2 * k + 1], b = w[2 * k + 2];
        const float s = a + b;
        paired[k + 1] = s;
        const float along = s == 0 ? 0.0f : (b / s + float(2 * k + 1)) * texel;
        offsets[2 * k] = horizontal ? along : 0.0f;
        offsets[2 * k + 1] = horizontal ? 0.0f : along;
    }
}

void emitBlurTapShader(int32_t taps, GLSLProgramBuilder& b) {
    if (taps < 3)
        return;
    constexpr int kVertex = GLSLProgramBuilder::kVertex;
    constexpr int kFragment = GLSLProgramBuilder::kFragment;
    appendFormatted(b, kFragment, true, "uniform float weight[%d];\n", taps / 2 + 1);
    appendFormatted(b, kVertex, true, "uniform vec2 offset[%d];\n", taps / 2);
    for (int i = 0; i <= taps - 2; i++) {
        appendFormatted(b, kVertex, true, "varying vec2 v_tapCoord%d;\n", i);
        appendFormatted(b, kFragment, true, "varying vec2 v_tapCoord%d;\n", i);
    }
    b.appendBody(kFragment, "cur_color *= weight[0];\n");
    for (int k = 0; k < taps / 2; k++) {
        appendFormatted(
            b, kFragment, false,
            "  cur_color += (texture2D(u_texture, v_tapCoord%d)+\n\t\t\t\t   texture2D(u_texture, "
            "v_tapCoord%d))*weight[%d];\n",
            2 * k, 2 * k + 1, k + 1);
        appendFormatted(
            b, kVertex, false,
            "  v_tapCoord%d = v_texCoord + offset[%d];\n  v_tapCoord%d = v_texCoord - offset[%d];\n", 2 * k,
            k, 2 * k + 1, k);
    }
}

void setBlurTapUniforms(GLShaderProgram& program, int32_t taps, float radius, float pyramidScale, float texel,
                        bool horizontal, bool box) {
    if (taps < 3)
        return;
    taps = std::min(taps, kMaxBlurTaps);
    float weights[kMaxBlurTaps], paired[kMaxBlurTaps / 2 + 1], offsets[kMaxBlurTaps];
    blurWeights(box, radius, pyramidScale, taps, weights);
    pairBlurTaps(taps, texel, weights, horizontal, paired, offsets);
    program.setUniform1fv("weight", paired, taps / 2 + 1);
    program.setUniform2fv("offset", offsets, taps / 2);
}

bool setupHalvingPass(const SRECT& source, int32_t& levelsLeftX, int32_t& levelsLeftY, FilterPass& pass) {
    const int32_t w = source.xmax - source.xmin, h = source.ymax - source.ymin;
    pass.texture1 = PassRect::of(source);
    float dw = float(w), dh = float(h);
    if (levelsLeftX > 0) {
        dw = std::ceil(float(w) * 0.5f);
        levelsLeftX--;
    }
    if (levelsLeftY > 0) {
        dh = std::ceil(float(h) * 0.5f);
        levelsLeftY--;
    }
    pass.destination = {0, 0, dw, dh};
    pass.roundBounds();
    return levelsLeftX == 0 && levelsLeftY == 0;
}
