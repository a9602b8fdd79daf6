#include "display/bitmapdata/BitmapDataFilterApply.h"

#include "content/images/BitmapSizeLimit.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/filters/DisplayFilter.h"
#include "display/filters/FilterSurfaces.h"
#include "display/geometry/FixedPoint.h"

namespace PlayerScript {

FilterApplyOutcome applyBitmapDataFilter(BitmapDataImpl& impl, BitmapDataImpl& source,
                                         const DisplayFilter& filter, const SRECT& from, SPOINT to,
                                         int32_t contentVersion) {
    const SRECT sourceBounds = source.bounds();
    const FilterScale scale;
    SRECT covered;
    filter.calcBounds(sourceBounds, from, covered, 1, scale);
    if (covered.isEmpty() || covered.xmin >= covered.xmax || covered.ymin >= covered.ymax)
        return FilterApplyOutcome::kNothingCovered;
    const int64_t left = int64_t(covered.xmin) - from.xmin;
    const int64_t top = int64_t(covered.ymin) - from.ymin;
    const SRECT marked{saturateToInt32(to.x + left),
                       saturateToInt32(int64_t(to.x) + covered.xmax - from.xmin), saturateToInt32(to.y + top),
                       saturateToInt32(int64_t(to.y) + covered.ymax - from.ymin)};
    const SRECT handed{saturateToInt32(marked.xmin + left), saturateToInt32(marked.xmax + left),
                       saturateToInt32(marked.ymin + top), saturateToInt32(marked.ymax + top)};
    if (!isBitmapSizeAllowed(contentVersion, int64_t(handed.xmax) - handed.xmin,
                             int64_t(handed.ymax) - handed.ymin))
        return FilterApplyOutcome::kTooLarge;
    FilterContext context;
    context.threads = impl.renderThreads();
    context.makeCanvas = makeFilterSurface;
    context.contentVersion = contentVersion;
    if (!filter.applyFilter(source.canvas(), from, impl.canvas(), handed, sourceBounds, scale, context))
        return FilterApplyOutcome::kRefused;
    impl.keepOpaque(marked);
    impl.markChanged(marked, true);
    return FilterApplyOutcome::kApplied;
}

}  // namespace PlayerScript
