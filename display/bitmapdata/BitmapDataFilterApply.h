// The pixel step of applyFilter, shared by the script natives of both object
// models: the filter's output for `from` of the source, placed where that
// rectangle lands at `to` in the record (the filter adds its growth back
// itself), the written rectangle kept opaque for an opaque record and marked
// changed. Each object model turns the outcome into its own error or status.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

class BitmapDataImpl;
class DisplayFilter;

namespace PlayerScript {

enum class FilterApplyOutcome {
    kApplied,
    // The filter covers nothing of the source rectangle: nothing is written.
    kNothingCovered,
    // The placed output is larger than a bitmap of the content version may be.
    kTooLarge,
    // The filter refused to run.
    kRefused,
};

FilterApplyOutcome applyBitmapDataFilter(BitmapDataImpl& impl, BitmapDataImpl& source,
                                         const DisplayFilter& filter, const SRECT& from, SPOINT to,
                                         int32_t contentVersion);

}  // namespace PlayerScript
