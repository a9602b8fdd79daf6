#include "display/geometry/ColorAlpha.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/bitmap/ops/MinStdRandom.h"

void fillNoise(const BitmapPixels& bitmap, const NoiseArguments& arguments) {
    if (!bitmap.hasPixels()) {
        return;
    }
    const uint32_t low = arguments.low < 256 ? arguments.low : 255;
    const uint32_t high = arguments.high < low ? low : arguments.high < 256 ? arguments.high : 255;
    const uint32_t range = high - low + 1;
    MinStdRandom random(arguments.seed);
    auto draw = [&] { return low + uint32_t(random.next()) % range; };
    const bool alpha = bitmap.transparent && (arguments.channels & kChannelAlpha) != 0;
    // Unselected channels keep what they were last given: 0 for colours, 255
    // for alpha.
    uint32_t red = 0, green = 0, blue = 0, alphaValue = 255;
    for (int32_t y = 0; y < bitmap.height; y++) {
        uint32_t* row = bitmap.row(y);
        for (int32_t x = 0; x < bitmap.width; x++) {
            if (arguments.grayScale) {
                red = green = blue = draw();
            } else {
                if (arguments.channels & kChannelRed) {
                    red = draw();
                }
                if (arguments.channels & kChannelGreen) {
                    green = draw();
                }
                if (arguments.channels & kChannelBlue) {
                    blue = draw();
                }
            }
            const uint32_t colour = 0xFF000000u | red << 16 | green << 8 | blue;
            if (bitmap.transparent) {
                if (alpha) {
                    alphaValue = draw();
                }
                row[x] = multiplyColorByAlpha(colour, alphaValue);
            } else {
                row[x] = colour;
            }
        }
    }
}
