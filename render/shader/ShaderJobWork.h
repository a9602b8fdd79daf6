// The part of a shader job that worker threads see: the program, the output
// buffer and its layout, and the flags workers and the main thread share.
// Plain memory, no collected objects: the script job keeps it and the
// workers' queue holds it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "render/shader/ShaderProgram.h"

struct ShaderJobWork {
    struct AlignedFree {
        void operator()(uint8_t* block) const { std::free(block); }
    };

    CompiledShaderRef program;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    // kind 0 with 4 channels for a BitmapData, else floats of the program's
    // output channels.
    uint32_t kind = kShaderImageBytes;
    int32_t channels = 4;
    std::unique_ptr<uint8_t[], AlignedFree> buffer;

    std::atomic<bool> cancelled{false};
    std::atomic<int32_t> progress{0};   // rows computed
    std::atomic<uint32_t> doneMask{0};  // a bit per worker whose band is done

    // A 16-byte aligned buffer of height x rowBytes + 64 bytes; false when
    // the size is refused or the memory cannot be had.
    bool allocateBuffer();
};

// Computes rows [firstRow, firstRow + rows) of the job's buffer: four
// pixels a group over the width rounded down to 4 (counting progress), then
// the remaining columns in one narrower pass.
void runShaderJobBand(ShaderJobWork& work, int32_t firstRow, int32_t rows);
