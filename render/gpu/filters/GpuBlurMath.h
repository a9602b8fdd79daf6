// The blur arithmetic the GPU blur and the shadow family share: the radius
// of a blur amount, the pyramid of halvings that brings a large radius
// down to at most 4 texels, the tap count and weights of the remaining
// separable kernel (Gaussian, or box at quality 1), and the pairing of
// neighbouring taps into single bilinear fetches, with the shader text and
// uniforms of one blur pass and the set-up of one halving pass.
#pragma once

#include <cstdint>

class GLSLProgramBuilder;
class GLShaderProgram;
struct FilterPass;
struct SRECT;

constexpr int32_t kMaxBlurTaps = 9;

// The extent factor of a quality (0 → 0, 1 → 1.0, 2 → 2.1 … 10 → 4.6,
// above 10 → quality / 2).
float blurQualityFactor(int32_t quality);
// Radii of 1 or less are 0; quality 0 blurs nothing.
void computeBlurRadius(int32_t quality, float factor, double blurX, double blurY, float scaleX, float scaleY,
                       float& radiusX, float& radiusY);

struct BlurPyramid {
    int32_t levelsX = 0;
    int32_t levelsY = 0;
    // Full-resolution size over the size after the halvings.
    float scaleX = 1;
    float scaleY = 1;
};
BlurPyramid planBlurPyramid(float radiusX, float radiusY, float width, float height);
// One step down the pyramid: the source, filtered, into a destination
// halved along each axis that has levels left (counted down here). True when
// it was the last step, whose level the caller pads.
bool setupHalvingPass(const SRECT& source, int32_t& levelsLeftX, int32_t& levelsLeftY, FilterPass& pass);

// 0, 3, 5, 7 or 9 taps for the radius left at the pyramid's resolution.
int32_t blurTapCount(float radius, float pyramidScale);
// w[0..taps - 1], w[0] the centre, normalised with the taps on both sides.
void blurWeights(bool box, float radius, float pyramidScale, int32_t taps, float* weights);
// weight[0..taps / 2] and the taps / 2 offsets (x, y pairs) along the axis.
void pairBlurTaps(int32_t taps, float texel, const float* weights, bool horizontal, float* pairedWeights,
                  float* offsets);

// Nothing for fewer than 3 taps (the pass copies).
void emitBlurTapShader(int32_t taps, GLSLProgramBuilder& builder);
void setBlurTapUniforms(GLShaderProgram& program, int32_t taps, float radius, float pyramidScale, float texel,
                        bool horizontal, bool box);
