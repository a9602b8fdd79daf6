// GLRenderTarget: anything the render interface draws into (an offscreen
// target, a texture canvas, the framebuffer shown on screen), with the
// clip, deferred-clear and stencil state the interface keeps for it while
// it is on the target stack. GLRenderTargetProvider: the owner a pass asks
// for its target.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"

class GLRenderInterface;

class GLRenderTarget {
public:
    // GL clear bits (colour, depth, stencil) of the clear words.
    static constexpr uint32_t kClearColour = 0x4000;
    static constexpr uint32_t kClearDepth = 0x0100;
    static constexpr uint32_t kClearStencil = 0x0400;
    static constexpr uint32_t kClearAll = kClearColour | kClearDepth | kClearStencil;

    virtual ~GLRenderTarget() = default;

    // Prepares and binds the target and resets its bounds and clips; what
    // flag and value mean is the target's.
    virtual bool begin(GLRenderInterface& ri, int32_t flag, int32_t value) = 0;
    virtual void end(GLRenderInterface& ri) = 0;
    // Binds the target again (after a target pushed above it was popped);
    // the interface then restores its scissor and stencil state.
    virtual bool bind(GLRenderInterface& ri) = 0;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    // The framebuffer shown on screen.
    virtual bool isStageSurface() const = 0;

    // ---- The interface's state of the target ----
    SRECT bounds{0, 0, 0, 0};
    // Scissor clip rectangles in GL orientation.
    std::vector<SRECT> clips;
    // Buffers a clear may still touch, clears waiting for the next draw and
    // buffers whose content the drawing relies on (GL clear bits).
    uint32_t clearArmed = 0;
    uint32_t pending = 0;
    uint32_t needed = 0;
    uint32_t clearColour = 0;
    uint32_t depthClearMode = 0;
    uint32_t stencilClearMask = 0;
    SRECT colourRect{0, 0, 0, 0};
    SRECT depthRect{0, 0, 0, 0};
    SRECT stencilRect{0, 0, 0, 0};
    bool keepDepthTest = false;
    float depthValue = 0.999f;
    float depthStep = 0.001f;
    // Masks open on the target, the innermost mask's bit and the bit being
    // written while a mask is drawn.
    uint32_t maskDepth = 0;
    uint32_t maskBit = 0;
    uint32_t maskWriteBit = 0;
    // Bits of the finished masks, and the bits the stencil fill of the
    // current shape writes and then tests.
    uint32_t maskTestBits = 0;
    uint32_t fillWriteBits = 0;
    uint32_t fillTestBits = 0;

protected:
    // What every begin does: bounds of the size, no clips, depth test off.
    void resetForBegin() {
        bounds = SRECT{0, width(), 0, height()};
        clips.clear();
        keepDepthTest = false;
    }
};

class GLRenderTargetProvider {
public:
    // Null when the provider has nothing to draw into now.
    virtual GLRenderTarget* renderTarget() = 0;

protected:
    ~GLRenderTargetProvider() = default;
};
