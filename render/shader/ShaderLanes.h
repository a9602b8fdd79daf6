// A register of the shader interpreter: four 32-bit lanes, one per pixel of
// a group, read as floats or as signed integers by each operation.
#pragma once

#include <bit>
#include <cstdint>

struct alignas(16) ShaderLanes {
    uint32_t word[4] = {0, 0, 0, 0};

    float f(int lane) const { return std::bit_cast<float>(word[lane]); }
    int32_t i(int lane) const { return int32_t(word[lane]); }
    void setF(int lane, float value) { word[lane] = std::bit_cast<uint32_t>(value); }
    void setI(int lane, int32_t value) { word[lane] = uint32_t(value); }
    static ShaderLanes splat(float value) {
        ShaderLanes lanes;
        for (int l = 0; l < 4; l++)
            lanes.setF(l, value);
        return lanes;
    }
};

// Lanes [start, end) of one operation.
struct ShaderLaneRange {
    int start = 0;
    int end = 4;
};
