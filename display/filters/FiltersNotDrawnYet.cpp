// The kinds whose drawing is not built yet stop loudly when asked to draw
// or to size their output, rather than draw something made up.
#include "display/filters/ColorMatrixFilter.h"
#include "display/filters/ConvolutionFilter.h"
#include "vm/core/NotBuiltYet.h"

void ConvolutionFilter::calcBounds(const SRECT&, const SRECT&, SRECT&, int32_t, FilterScale) const {
    Nerith::notBuiltYet("the bounds of the convolution filter");
}

bool ConvolutionFilter::applyFilterToCanvas(Canvas*, const SRECT&, Canvas*, const SRECT&, const SRECT&, FilterScale,
                                            Canvas*, const SRECT&) const {
    Nerith::notBuiltYet("drawing the convolution filter");
}

void ColorMatrixFilter::calcBounds(const SRECT&, const SRECT&, SRECT&, int32_t, FilterScale) const {
    Nerith::notBuiltYet("the bounds of the colour matrix filter");
}

bool ColorMatrixFilter::applyFilterToCanvas(Canvas*, const SRECT&, Canvas*, const SRECT&, const SRECT&, FilterScale,
                                            Canvas*, const SRECT&) const {
    Nerith::notBuiltYet("drawing the colour matrix filter");
}
