// The bands of DisplayFilter::applyFilter. Everything a band reads is
// fixed before the bands start; each band writes only its own rows.
#include <algorithm>

#include "display/filters/DisplayFilter.h"
#include "render/software/Canvas.h"
#include "render/software/RenderThreadPool.h"

namespace {

struct FilterBandJob {
    const DisplayFilter* filter;
    Canvas* source;
    SRECT sourceRect;
    Canvas* dest;
    SRECT destRect;
    SRECT objectRect;
    FilterScale scale;
    Canvas* extra;
    SRECT pointRect;
};

// Rows first .. end of the rectangle counted from its top; end < 0 reaches
// to its own bottom. Empty rectangles stay empty.
SRECT bandOf(const SRECT& rect, int32_t first, int32_t end) {
    if (rect.isEmpty())
        return rect;
    return {rect.xmin, rect.xmax, rect.ymin + first, end < 0 ? rect.ymax : rect.ymin + end};
}

void runFilterBand(void* data) {
    const FilterBandJob& job = *static_cast<FilterBandJob*>(data);
    job.filter->applyFilterToCanvas(job.source, job.sourceRect, job.dest, job.destRect, job.objectRect,
                                    job.scale, job.extra, job.pointRect);
}

}  // namespace

void DisplayFilter::growth(FilterScale scale, int32_t& left, int32_t& top) const {
    const SRECT square{0, 100, 0, 100};
    SRECT out;
    calcBounds(square, square, out, 1, scale);
    left = out.isEmpty() ? 0 : -out.xmin;
    top = out.isEmpty() ? 0 : -out.ymin;
}

bool DisplayFilter::applyFilter(Canvas* source, const SRECT& sourceRect, Canvas* dest, const SRECT& destRect,
                                const SRECT& objectRect, FilterScale scale,
                                const FilterContext& context) const {
    if (!source || !dest || destRect.isEmpty())
        return false;
    int32_t left, top;
    growth(scale, left, top);
    return applyInBands(source, sourceRect, dest, srectMoved(destRect, left, top), objectRect, scale, nullptr,
                        SRECT::empty(), context);
}

bool DisplayFilter::applyInBands(Canvas* source, const SRECT& sourceRect, Canvas* dest,
                                 const SRECT& outputRect, const SRECT& objectRect, FilterScale scale,
                                 Canvas* extra, const SRECT& pointRect, const FilterContext& context) const {
    if (!source || !dest || outputRect.isEmpty())
        return false;
    if (!source->lock(nullptr, 0))
        return false;
    if (!dest->lock(&outputRect, 0)) {
        source->unlock(0);
        return false;
    }
    const int32_t rows = outputRect.ymax - outputRect.ymin;
    const int64_t pixels = int64_t(outputRect.xmax - outputRect.xmin) * rows;
    RenderThreadPool* threads = context.threads;
    const int claimed = pixels > kBandedPixels && threads ? threads->acquireIdleThreads(kMaxBandThreads) : 0;
    FilterBandJob jobs[kMaxBandThreads];
    const int32_t height = rows / (claimed + 1);
    for (int i = 0; i < claimed; i++) {
        const int32_t first = i * height, end = (i + 1) * height;
        jobs[i] = {
            this,  source, bandOf(sourceRect, first, end), dest, bandOf(outputRect, first, end), objectRect,
            scale, extra,  bandOf(pointRect, first, end)};
        threads->startJob(i, runFilterBand, &jobs[i]);
    }
    const int32_t first = claimed * height;
    const bool result =
        applyFilterToCanvas(source, bandOf(sourceRect, first, -1), dest, bandOf(outputRect, first, -1),
                            objectRect, scale, extra, bandOf(pointRect, first, -1));
    for (int i = 0; i < claimed; i++)
        threads->waitUntilIdle(i);
    dest->unlock(0);
    source->unlock(0);
    return result;
}
