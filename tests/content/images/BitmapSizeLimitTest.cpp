// The bitmap size rule by the content's SWF version: 2880 a side up to
// SWF 9, below 8192 a side and 2^24 pixels for SWF 10 to 12, and from
// SWF 13 up to 2^29 pixels before the older rule is asked.
#include <gtest/gtest.h>

#include "content/images/BitmapSizeLimit.h"

namespace {

TEST(BitmapSizeLimitTest, SizesAllowedByVersion) {
    const struct {
        int32_t version;
        int64_t width;
        int64_t height;
        bool allowed;
    } cases[] = {
        {9, 2880, 2880, true},     {9, 2881, 1, false},      {9, 8191, 2048, false}, {10, 8191, 2048, true},
        {10, 8192, 1, false},      {10, 4097, 4096, false},  {12, 8192, 1, false},   {13, 8192, 1, true},
        {13, 107374183, 1, false}, {13, 16384, 16384, true}, {10, -1, 10, false},    {13, 10, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isBitmapSizeAllowed(c.version, c.width, c.height), c.allowed)
            << "SWF " << c.version << ": " << c.width << " x " << c.height;
}

}  // namespace
