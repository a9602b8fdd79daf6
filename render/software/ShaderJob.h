// A shader program as the rasterizer runs it: a blend's (source and
// destination pixels in, the destination written) or a fill's (pixel
// centres in, the fill's pixels out). The player implements it over the
// shader interpreter; a blend layer without one blends as normal and a
// shader fill without one writes nothing.
//
// Paint threads run one job at the same time, so a job hands each thread
// its own interpreter: forThread with the rasterizer's shaderSlot.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

// One run of a fill's program along a row: lane k of a group starts at the
// pixel centre (x + k·dx, y + k·dy) in the program's space.
struct ShaderFillRun {
    float x = 0;
    float y = 0;
    float dx = 0;  // per pixel along the row
    float dy = 0;
    SpanPixel* out = nullptr;
    int32_t count = 0;  // pixels
    int32_t lanes = 4;  // 4 for whole groups, else the remainder's 1 to 3
};

// The job as one paint thread runs it.
class ShaderThreadJob {
public:
    // count pixels of `source` (one pixel for all when `constant`) over
    // `destination`, written in place.
    virtual void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) = 0;
    // The fill's premultiplied pixels for the run.
    virtual void run(const ShaderFillRun& run) = 0;

protected:
    ~ShaderThreadJob() = default;
};

class ShaderJob {
public:
    // The main rasterizer (slot 0) and its workers (1 to 15).
    static constexpr int kThreadSlots = 16;

    virtual ~ShaderJob() = default;
    // The slot's own runner; slots outside 0..15 share slot 0's.
    virtual ShaderThreadJob& forThread(int slot) const = 0;
};
