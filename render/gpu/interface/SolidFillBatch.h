// SolidFillBatch: solid fills the render interface has taken but not yet
// drawn, one draw of them all: their vertices placed in the target's
// anti-alias units, each with its fill's premultiplied colour, and the
// indices of their triangles, drawn with the normal blend into one target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GLRenderTarget;

struct SolidFillBatch {
    // Indices address vertices in 16 bits.
    static constexpr size_t kMaxVertices = 65535;

    std::vector<float> positions;  // x, y
    std::vector<float> colours;    // r, g, b, a
    std::vector<uint16_t> indices;
    GLRenderTarget* target = nullptr;

    bool empty() const { return indices.empty(); }
    size_t vertexCount() const { return positions.size() / 2; }
    void clear() {
        positions.clear();
        colours.clear();
        indices.clear();
        target = nullptr;
    }
};
