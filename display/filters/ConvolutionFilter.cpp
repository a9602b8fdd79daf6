#include "display/filters/ConvolutionFilter.h"

#include <algorithm>

#include "content/parsing/SwfStreamParser.h"

ConvolutionFilter::ConvolutionFilter(SwfStreamParser& in) {
    matrixX = in.getUI8();
    matrixY = in.getUI8();
    divisor = readFloat(in);
    bias = readFloat(in);
    // At most 255 × 255 weights; a record cut short reads zeros past its end.
    matrixCount = matrixX * matrixY;
    if (matrixCount > 0) {
        matrix = std::make_unique<float[]>(size_t(matrixCount));
        for (int32_t i = 0; i < matrixCount; i++)
            matrix[i] = readFloat(in);
    }
    color = readRgba(in);
    const uint8_t flags = in.getUI8();
    preserveAlpha = flags & 1;
    clamp = (flags >> 1) & 1;
}

void ConvolutionFilter::assign(const ConvolutionFilter& other) {
    matrixX = other.matrixX;
    matrixY = other.matrixY;
    matrixCount = other.matrixCount;
    matrix.reset();
    if (matrixCount > 0) {
        matrix = std::make_unique<float[]>(size_t(matrixCount));
        std::copy(other.matrix.get(), other.matrix.get() + matrixCount, matrix.get());
    }
    divisor = other.divisor;
    bias = other.bias;
    preserveAlpha = other.preserveAlpha;
    clamp = other.clamp;
    color = other.color;
}

DisplayFilter* ConvolutionFilter::clone() const {
    auto* copy = new ConvolutionFilter();
    copy->assign(*this);
    return copy;
}

bool ConvolutionFilter::equals(const DisplayFilter& other) const {
    if (other.filterType() != kConvolution)
        return false;
    const auto& convolution = static_cast<const ConvolutionFilter&>(other);
    if (matrixX != convolution.matrixX || matrixY != convolution.matrixY ||
        matrixCount != convolution.matrixCount || divisor != convolution.divisor ||
        bias != convolution.bias || preserveAlpha != convolution.preserveAlpha ||
        clamp != convolution.clamp || color != convolution.color)
        return false;
    return std::equal(matrix.get(), matrix.get() + matrixCount, convolution.matrix.get());
}

void ConvolutionFilter::resize(int32_t columns, int32_t rows) {
    matrixX = columns;
    matrixY = rows;
    const int32_t wanted = columns * rows;
    if (matrixCount >= wanted)
        return;
    auto grown = std::make_unique<float[]>(size_t(wanted));
    if (matrix)
        std::copy(matrix.get(), matrix.get() + matrixCount, grown.get());
    matrix = std::move(grown);
    matrixCount = wanted;
}
