// The YCbCr-to-RGB matrix of a colour space: weights and range, then the
// primaries through XYZ into sRGB. BT.709's primaries are sRGB's own, so
// its matrix is the plain YCbCr one up to the rounding of the constants.
#include <gtest/gtest.h>

#include <cmath>

#include "media/video/YuvToRgbMatrix.h"

namespace {

TEST(YuvToRgbMatrix, Bt709IsThePlainMatrixOfItsWeights) {
    struct Case {
        bool fullRange;
        double luma;
        double chroma;
    };
    for (const Case& c : {Case{true, 1.0, 1.0}, Case{false, 255.0 / 219.0, 255.0 / 224.0}}) {
        float m[9];
        computeYuvToRgbMatrix(1, c.fullRange, m);
        const double g = 1 - 0.2126 - 0.0722;
        // Rows give blue, green and red.
        const double expected[9] = {c.luma,
                                    c.chroma * (2 - 2 * 0.0722),
                                    0,
                                    c.luma,
                                    -0.0722 * c.chroma * (2 - 2 * 0.0722) / g,
                                    -0.2126 * c.chroma * (2 - 2 * 0.2126) / g,
                                    c.luma,
                                    0,
                                    c.chroma * (2 - 2 * 0.2126)};
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(m[i], expected[i], 3e-3) << i << (c.fullRange ? " full" : " video");
    }
}

TEST(YuvToRgbMatrix, PrimariesChangeTheMatrixAndUnknownSpacesSkipThem) {
    float bt601[9], other[9], fcc[9];
    computeYuvToRgbMatrix(0, true, bt601);
    computeYuvToRgbMatrix(7, true, other);
    computeYuvToRgbMatrix(3, true, fcc);
    // Colour space 7 keeps BT.601's weights and takes only the sRGB
    // product: the blue row is (1, 1.772, 0) times it.
    EXPECT_NEAR(other[0], 3.2405 + 1.772 * -0.9683, 1e-3);
    EXPECT_NEAR(other[1], -1.5371 + 1.772 * 1.8760, 1e-3);
    EXPECT_NEAR(other[2], -0.4985 + 1.772 * 0.0416, 1e-3);
    EXPECT_GT(std::abs(bt601[1] - other[1]), 0.1f);
    EXPECT_GT(std::abs(fcc[1] - bt601[1]), 1e-3f);
    EXPECT_EQ(yuvLumaOffset(false), 16);
    EXPECT_EQ(yuvLumaOffset(true), 0);
}

}  // namespace
