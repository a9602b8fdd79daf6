// Copies of an image drawn through the eight orientations, pixel for
// pixel: an image of six distinct pixels (3 wide, 2 high) comes out as the
// orientation's table says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ioskit/Image.h"

namespace {

// Pixels named by a letter, rows from the top: "abc/def".
std::shared_ptr<const ioskit::Image> imageOf(const std::string& rows) {
    std::vector<uint8_t> rgba;
    int32_t width = 0;
    int32_t height = 1;
    int32_t column = 0;
    for (char c : rows) {
        if (c == '/') {
            height++;
            column = 0;
            continue;
        }
        rgba.insert(rgba.end(), {uint8_t(c), 0, 0, 255});
        width = std::max(width, ++column);
    }
    return std::make_shared<const ioskit::Image>("six", std::move(rgba), width, height);
}

std::string rowsOf(const ioskit::Image& image) {
    std::string rows;
    for (int32_t y = 0; y < image.height(); y++) {
        if (y > 0)
            rows += '/';
        for (int32_t x = 0; x < image.width(); x++)
            rows += char(image.rgba()[(size_t(y) * size_t(image.width()) + size_t(x)) * 4]);
    }
    return rows;
}

TEST(ImageOrientationTest, EachOrientationMovesThePixelsAsItsTableSays) {
    const std::shared_ptr<const ioskit::Image> six = imageOf("abc/def");
    const struct {
        int32_t orientation;
        const char* rows;
    } cases[] = {
        {ioskit::Image::kDown, "fed/cba"},           {ioskit::Image::kLeft, "cf/be/ad"},
        {ioskit::Image::kRight, "da/eb/fc"},         {ioskit::Image::kUpMirrored, "cba/fed"},
        {ioskit::Image::kDownMirrored, "def/abc"},   {ioskit::Image::kLeftMirrored, "fc/eb/da"},
        {ioskit::Image::kRightMirrored, "ad/be/cf"},
    };
    for (const auto& c : cases) {
        const std::shared_ptr<const ioskit::Image> turned = six->rotatedToOrientation(c.orientation);
        ASSERT_NE(turned, nullptr) << c.orientation;
        EXPECT_EQ(rowsOf(*turned), c.rows) << c.orientation;
    }
}

TEST(ImageOrientationTest, UpIsTheSameImageAndEightOrMoreIsNone) {
    const std::shared_ptr<const ioskit::Image> six = imageOf("abc/def");
    EXPECT_EQ(six->rotatedToOrientation(ioskit::Image::kUp), six);
    EXPECT_EQ(six->rotatedToOrientation(8), nullptr);
    EXPECT_EQ(six->rotatedToOrientation(-1), nullptr);
}

TEST(ImageOrientationTest, APortraitImageTurnedRightIsLandscape) {
    const auto portrait =
        std::make_shared<const ioskit::Image>("p", std::vector<uint8_t>(320 * 480 * 4), 320, 480);
    const std::shared_ptr<const ioskit::Image> landscape =
        portrait->rotatedToOrientation(ioskit::Image::kRight);
    EXPECT_EQ(landscape->width(), 480);
    EXPECT_EQ(landscape->height(), 320);
}

}  // namespace
