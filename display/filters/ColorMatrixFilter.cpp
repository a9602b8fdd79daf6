#include "display/filters/ColorMatrixFilter.h"

#include <algorithm>
#include <iterator>

#include "content/parsing/SwfStreamParser.h"

ColorMatrixFilter::ColorMatrixFilter() {
    matrix[0] = matrix[6] = matrix[12] = matrix[18] = 1.0f;
    prepare();
}

ColorMatrixFilter::ColorMatrixFilter(SwfStreamParser& in) {
    for (float& element : matrix)
        element = readFloat(in);
    prepare();
}

DisplayFilter* ColorMatrixFilter::clone() const {
    auto* copy = new ColorMatrixFilter();
    std::copy(std::begin(matrix), std::end(matrix), copy->matrix);
    copy->alphaOnly = alphaOnly;
    copy->fixedValid = fixedValid;
    std::copy(std::begin(fixedMatrix), std::end(fixedMatrix), copy->fixedMatrix);
    return copy;
}

bool ColorMatrixFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != kColorMatrix)
        return false;
    const auto& colorMatrix = static_cast<const ColorMatrixFilter&>(other);
    return std::equal(std::begin(matrix), std::end(matrix), colorMatrix.matrix);
}
