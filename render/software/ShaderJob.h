// A blend's shader program as the compositor runs it: source and
// destination pixels in, the destination written. The player implements it
// over the shader interpreter; a layer without one blends as normal.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class ShaderJob {
public:
    virtual ~ShaderJob() = default;
    // count pixels of `source` (one pixel for all when `constant`) over
    // `destination`, written in place. Called from any rasterizer thread.
    virtual void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) const = 0;
};
