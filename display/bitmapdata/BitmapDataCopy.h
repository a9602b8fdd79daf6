// The pixel copy of copyPixels, shared by the script natives of both
// object models: `from` of the source into the record at `to`, through a
// temporary copy when the two overlap in the order rows are written, with
// an optional alpha bitmap (a 32-bit canvas with alpha) placed at
// maskPoint; replace mode unless mergeAlpha. Answers the rectangle
// written (empty when nothing was); the caller marks it changed.
#pragma once

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"

class BitmapDataImpl;
class Canvas;

namespace PlayerScript {

SRECT copyBitmapDataPixels(BitmapDataImpl& impl, BitmapDataImpl& source, SRECT from, SPOINT to, Canvas* mask,
                           SPOINT maskPoint, bool mergeAlpha);

}  // namespace PlayerScript
