#include "render/software/kernels/BitmapSource.h"

#include <algorithm>

#include "render/software/kernels/BilinearSpan.h"

BilinearSpanRecord bilinearRecordFor(const BitmapSource& source, const SampleWalk& walk, void* destination) {
    BilinearSpanRecord r{};
    r.stepX = walk.du;
    r.stepY = walk.dv;
    r.x = uint32_t(walk.u);
    r.y = uint32_t(walk.v);
    // Columns and rows past 32767 cannot be reached in 16.16; a larger
    // bitmap's last column or row is then never met.
    r.lastColumn = uint16_t(std::min(source.width - 1, 0xFFFF));
    r.lastRow = uint16_t(std::min(source.height - 1, 0xFFFF));
    r.lastColumnStep = 1 - source.width;
    r.lastRowStep = int32_t(source.rowBytes - source.rowBytes * source.height);
    r.pixels = source.base;
    r.rowBytes = int32_t(source.rowBytes);
    r.count = walk.count;
    r.destination = destination;
    return r;
}
