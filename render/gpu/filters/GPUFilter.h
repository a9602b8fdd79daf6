// GPUFilter: a display filter run on the GPU as a sequence of passes, each
// a full-target quad drawn with a generated program into one of the
// render interface's filter targets. Pass 0 reads the filter's input,
// every later pass the previous pass's output; the last pass's output is
// the filter's. A filter describes each pass (rectangles, flags, program
// key) and writes its program's text and uniforms; apply runs them.
//
// Filter textures hold their rows top first, as the object's image was
// drawn, also when the last pass draws into a target whose rows run
// bottom up: no pass works on a flipped image, so vertical offsets keep
// their sign.
//
// A pass whose program GL refuses abandons the filter: apply answers
// false and the caller draws the filter on the CPU.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "render/gpu/interface/GpuDrawRecords.h"

class GLRenderInterface;
class GLSLProgramBuilder;
class GLShaderProgram;
class GpuFilterTarget;

struct PassRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    static PassRect of(const SRECT& r) { return {float(r.xmin), float(r.ymin), float(r.xmax), float(r.ymax)}; }
};

struct FilterPass {
    // Flags.
    static constexpr uint8_t kClear = 0x01;
    static constexpr uint8_t kClearFrameOnly = 0x02;
    static constexpr uint8_t kMipmaps = 0x04;
    static constexpr uint8_t kTwoSources = 0x08;
    static constexpr uint8_t kIntoAuxiliary = 0x40;
    static constexpr uint8_t kWhiteSource = 0x80;

    uint8_t flags = 0;
    // 1 bilinear, else nearest.
    int32_t filtering = 0;
    uint32_t key = 0;
    // In texels of texture 0 (the auxiliary target) and texture 1 (the
    // pass's source).
    PassRect texture0;
    PassRect texture1;
    // In pixels of the target.
    PassRect destination;
    SRECT destinationBounds{0, 0, 0, 0};
    SRECT innerClear{0, 0, 0, 0};
    SRECT outerClear{0, 0, 0, 0};
    // Where the output's origin lies from the input's.
    float offsetX = 0, offsetY = 0;
    float clearColour[4] = {0, 0, 0, 0};

    // The destination bounds: the destination rounded to nearest.
    void roundBounds();
    // Copies the source bounds to texture 1 and the same size, from the
    // origin, to the destination.
    void commonSetup(const SRECT& source);
    // Moves the destination by 16 and grows its bounds by 32, clearing
    // only the new transparent border.
    void pad();
    // Inner (destination rounded inward) and outer (bounds) clear
    // rectangles for flag 2.
    void setClearRects();
};

// A texture a filter reads as its input.
struct GpuFilterSource {
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class GPUFilter {
public:
    explicit GPUFilter(GLRenderInterface& ri) : m_ri(ri) {}
    virtual ~GPUFilter() = default;
    GPUFilter(const GPUFilter&) = delete;
    GPUFilter& operator=(const GPUFilter&) = delete;

    // Runs the passes over sourceBounds of the source. Direct: the last
    // pass draws into the interface's current target at outBounds (rows
    // turned as the interface's flip says) with the state's colour
    // transform and blend stack. Otherwise the output lies
    // in the filter targets' latest() at the new sourceBounds and outBounds
    // are moved and sized to it. False when a pass cannot be drawn (its
    // program was refused, a target cannot be had).
    bool apply(const GpuFilterSource& source, bool direct, SRECT& sourceBounds, PassRect& outBounds,
               const GpuDrawState* directState, float scaleX, float scaleY);

    float scaleX() const { return m_scaleX; }
    float scaleY() const { return m_scaleY; }

protected:
    virtual int32_t passCount(const SRECT& sourceBounds, const PassRect& outBounds) = 0;
    // Fills the pass and answers its key.
    virtual uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) = 0;
    virtual void emitShader(int32_t index, GLSLProgramBuilder& builder) = 0;
    // Texel sizes of textures 0 and 1.
    virtual void setUniforms(int32_t index, float texel0X, float texel0Y, float texel1X, float texel1Y,
                             const FilterPass& pass, GLShaderProgram& program) = 0;
    virtual void endPass(int32_t) {}

    GLRenderInterface& renderInterface() const { return m_ri; }

private:
    // colourTransform: 0 none, 1 full, 2 alpha only.
    GLShaderProgram* passProgram(int32_t index, const FilterPass& pass, uint32_t colourTransform);
    void drawPass(int32_t index, const FilterPass& pass, GLShaderProgram& program, const GpuFilterSource& source,
                  GpuFilterTarget* auxiliary, int32_t targetWidth, int32_t targetHeight, bool flipView,
                  bool direct);

    GLRenderInterface& m_ri;
    float m_scaleX = 1;
    float m_scaleY = 1;
};
