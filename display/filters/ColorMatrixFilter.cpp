#include "display/filters/ColorMatrixFilter.h"

#include <algorithm>
#include <iterator>

#include "content/parsing/SwfStreamParser.h"

ColorMatrixFilter::ColorMatrixFilter() {
    matrix[0] = matrix[6] = matrix[12] = matrix[18] = 1.0f;
}

ColorMatrixFilter::ColorMatrixFilter(SwfStreamParser& in) {
    for (float& element : matrix)
        element = readFloat(in);
}

DisplayFilter* ColorMatrixFilter::clone() const {
    auto* copy = new ColorMatrixFilter();
    std::copy(std::begin(matrix), std::end(matrix), copy->matrix);
    return copy;
}

bool ColorMatrixFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != kColorMatrix)
        return false;
    const auto& colorMatrix = static_cast<const ColorMatrixFilter&>(other);
    return std::equal(std::begin(matrix), std::end(matrix), colorMatrix.matrix);
}
