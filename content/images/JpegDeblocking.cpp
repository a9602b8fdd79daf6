#include "content/images/JpegDeblocking.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The default mode's correction for each edge step -256..255: the step
// itself while small, tapering to nothing at twice the limit.
struct DeltaTable {
    int8_t values[512];
    int8_t at(int k) const { return values[k + 256]; }

    explicit DeltaTable(int32_t threshold) {
        int f = std::min(threshold / 4, 127);
        for (int k = -256; k < 256; k++) {
            int magnitude = std::abs(k);
            int delta = 0;
            if (magnitude <= f) {
                delta = k;
            } else if (magnitude < 2 * f) {
                delta = k < 0 ? -(2 * f - magnitude) : 2 * f - magnitude;
            }
            values[k + 256] = int8_t(delta);
        }
    }
};

// One pass: every vertical edge of `source` (blocksWide x blocksHigh
// blocks, `stride` bytes a row), written transposed into `target` whose
// rows are `targetStride` bytes.
void filterEdges(const uint8_t* source, size_t stride, size_t blocksWide, size_t blocksHigh, uint8_t* target,
                 size_t targetStride, const DeltaTable& deltas) {
    if (blocksHigh < 2) {
        return;
    }
    size_t lastRow = 8 * (blocksHigh - 1);
    for (size_t edge = 1; edge < blocksWide; edge++) {
        size_t x = 8 * edge;
        for (size_t y = 0; y < lastRow; y++) {
            // s[k + 6] is s(k): s(0) the last sample left of the edge.
            const uint8_t* row = source + y * stride + x - 7;
            int s[14];
            for (int k = 0; k < 14; k++) {
                s[k] = row[k];
            }
            int out[8];
            int equal = 0;
            for (int k = 3; k < 10; k++) {
                equal += s[k] == s[k + 1];
            }
            if (equal >= 6) {
                int sum = s[0] + s[1] + s[2] + s[3] + s[4] + s[5] + s[6] + 4;
                out[0] = (sum + s[3]) >> 3;
                for (int k = 1; k < 8; k++) {
                    sum += s[6 + k] - s[k - 1];
                    out[k] = (sum + s[3 + k]) >> 3;
                }
            } else {
                int d = deltas.at((s[5] + 3 * (s[7] - s[6]) - s[8] + 4) >> 3);
                for (int k = 0; k < 8; k++) {
                    out[k] = s[3 + k];
                }
                out[3] = std::clamp(s[6] + d, 0, 255);
                out[4] = std::clamp(s[7] - d, 0, 255);
            }
            // Outputs are s(-3)..s(4), plane columns x - 4 .. x + 3.
            for (int k = 0; k < 8; k++) {
                target[(x - 4 + size_t(k)) * targetStride + y] = uint8_t(out[k]);
            }
        }
    }
}

}  // namespace

void deblockPlane(uint8_t* plane, uint8_t* scratch, size_t stride, size_t rows, int32_t threshold) {
    DeltaTable deltas(threshold);
    size_t blocksWide = stride / 8;
    size_t blocksHigh = rows / 8;
    filterEdges(plane, stride, blocksWide, blocksHigh, scratch, rows, deltas);
    filterEdges(scratch, rows, blocksHigh, blocksWide, plane, stride, deltas);
}
