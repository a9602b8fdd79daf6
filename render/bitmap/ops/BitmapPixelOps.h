// The pixel operations of BitmapData over BitmapPixels views: channels and
// colours, search, noise. Callers (the script natives) check and convert
// their arguments, make sure the views have pixels, and report the changed
// rectangles; these routines only read and write words.
//
// Source-to-destination operations take the source rectangle (already
// rounded) and the destination point (already truncated); the two are clipped
// together (clipCopyRects) and nothing happens when nothing is left. Rows go
// top-down and pixels left to right, each destination pixel written from the
// source pixel at the same offset, so a bitmap may be its own source.
//
// Contents:
//   channels and colours  copyChannel, mergeBitmaps, paletteMap
//   search                threshold, compareBitmaps / writeBitmapDifference,
//                         colorBoundsRect, hitTest*, floodFill
//   noise                 fillNoise, fillPerlinNoise, pixelDissolve
#pragma once

#include <cstdint>
#include <string_view>

#include "display/geometry/Rect.h"
#include "render/bitmap/ops/BitmapPixels.h"

// ---- Channels and colours ----

// Channel selectors of copyChannel, noise and perlinNoise.
enum BitmapChannel : uint32_t {
    kChannelRed = 1,
    kChannelGreen = 2,
    kChannelBlue = 4,
    kChannelAlpha = 8,
};

// Copies one channel of the source's straight colours into one channel of
// the destination's. A source selector other than the four reads 0; a
// destination selector other than the four changes no channel (the pixel is
// still rewritten through unmultiplying and premultiplying).
void copyChannel(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                 const BitmapPixels& destination, uint32_t sourceChannel, uint32_t destinationChannel);

// Mixes straight colours channel by channel: (s · m + d · (256 − m)) >> 8,
// m the channel's multiplier taken as it is (256 is the whole source).
struct MergeMultipliers {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
    uint32_t alpha;
};
void mergeBitmaps(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                  const BitmapPixels& destination, const MergeMultipliers& multipliers);

// Remaps each channel of the source's straight colours through its table of
// 256 values; a null table keeps the channel in place. The four values are
// added with 32-bit wrap-around.
struct PaletteTables {
    const int32_t* red = nullptr;
    const int32_t* green = nullptr;
    const int32_t* blue = nullptr;
    const int32_t* alpha = nullptr;
};
void paletteMap(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                const BitmapPixels& destination, const PaletteTables& tables);

// ---- Search ----

// threshold's tests, in the order of their names.
enum class ThresholdTest { less, greater, equal, notEqual, lessOrEqual, greaterOrEqual };
inline constexpr std::string_view kThresholdTestNames[] = {"<", ">", "==", "!=", "<=", ">="};
// False for any other name.
bool thresholdTestNamed(std::string_view name, ThresholdTest& test);

// Tests (stored source word & mask) against threshold & mask as unsigned
// numbers; a passing pixel takes the colour (premultiplied by its own alpha,
// for either kind of destination), a failing one the source word when
// copySource is set. Answers the number of passing pixels.
struct ThresholdArguments {
    ThresholdTest test;
    uint32_t threshold;
    uint32_t color;
    uint32_t mask;
    bool copySource;
};
uint32_t threshold(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                   const BitmapPixels& destination, const ThresholdArguments& arguments);

// compare: the sizes first, then the stored words (0xFF000000 ORed into an
// opaque bitmap's).
enum CompareOutcome : int32_t {
    kCompareDifferent = 1,  // some pixel differs: make the difference bitmap
    kCompareEqual = 0,
    kCompareWidthsDiffer = -3,
    kCompareHeightsDiffer = -4,
};
int32_t compareBitmaps(const BitmapPixels& a, const BitmapPixels& b);
// Writes, for each differing pair of two equal-sized bitmaps, the difference
// into `result` (a transparent bitmap of their size, all 0): per colour byte
// (a − b) mod 256 under alpha 0xFF when the straight colours differ, else
// white under the alpha difference, stored premultiplied.
void writeBitmapDifference(const BitmapPixels& a, const BitmapPixels& b, const BitmapPixels& result);

// getColorBoundsRect: the box around the pixels whose stored word & mask is
// (or, without findColor, is not) the colour, premultiplied in a transparent
// bitmap; mask and colour gain 0xFF000000 in an opaque one. {0, 0, 0, 0}
// when none matches.
struct PixelBox {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
PixelBox colorBoundsRect(const BitmapPixels& bitmap, uint32_t mask, uint32_t color, bool findColor);

// hitTest of a bitmap placed with its top-left corner at `at`; alpha
// thresholds above 255 count as 255.
// Against a rectangle: false when they do not overlap; true for an opaque
// bitmap, else when a pixel inside reaches the threshold.
bool hitTestRect(const BitmapPixels& bitmap, SPOINT at, uint32_t alphaThreshold, const SRECT& rect);
// Against a point, both far edges included: true for an opaque bitmap, else
// when the straight pixel there (0 on the far edges) is above threshold << 24.
bool hitTestPoint(const BitmapPixels& bitmap, SPOINT at, uint32_t alphaThreshold, SPOINT point);
// Two placed bitmaps: where both are transparent, a shared pixel reaching
// both thresholds; a transparent one against an opaque one's rectangle; two
// opaque ones overlapping or touching.
bool hitTestBitmaps(const BitmapPixels& first, SPOINT firstAt, uint32_t firstThreshold,
                    const BitmapPixels& second, SPOINT secondAt, uint32_t secondThreshold);

// Fills the 4-connected region of the seed pixel's stored word with the
// colour (straight, premultiplied or made opaque as the bitmap stores it),
// by the scanline seed fill over a fixed stack of kFloodFillSegments
// segments: a region that needs more stays partly filled. Answers the
// rectangle of the pixels filled, empty when none (a seed outside, or a
// seed already of the colour).
constexpr int32_t kFloodFillSegments = 16000;
SRECT floodFill(const BitmapPixels& bitmap, int32_t x, int32_t y, uint32_t color);

// ---- Noise ----

// noise: each selected channel of every pixel from the minimal-standard
// generator, between low and high (cut to 255; high below low gives low).
struct NoiseArguments {
    int32_t seed;
    uint32_t low;
    uint32_t high;
    uint32_t channels;
    bool grayScale;
};
void fillNoise(const BitmapPixels& bitmap, const NoiseArguments& arguments);

// perlinNoise: octaves (at most 255) of gradient noise, summed as fractal
// noise or turbulence, optionally tileable; `offsetX`/`offsetY` hold one
// offset per octave (null for none).
struct PerlinNoiseArguments {
    double baseX;
    double baseY;
    uint32_t octaves;
    int32_t seed;
    bool stitch;
    bool fractalNoise;
    uint32_t channels;
    bool grayScale;
    const double* offsetX = nullptr;
    const double* offsetY = nullptr;
};
constexpr uint32_t kPerlinMaxOctaves = 255;
void fillPerlinNoise(const BitmapPixels& bitmap, const PerlinNoiseArguments& arguments);
// Stitching: the frequency nearest (by ratio) to a non-zero `frequency` that
// fits a whole number of periods into `length` pixels, and that number.
struct PerlinStitch {
    double frequency;
    int32_t period;
};
PerlinStitch stitchPerlinFrequency(double frequency, int32_t length);

// pixelDissolve: writes the first numPixels positions (and always the
// top-left one) of the clipped rectangle in the order of a maximal-length
// shift register, from the source, or with fillColor (as stored) when the
// source is the destination. A source of the other kind is read as the
// destination stores it. Answers the register's state to continue from; the
// seed unchanged when nothing is left after clipping or the rectangle is one
// pixel wide or high.
struct DissolveArguments {
    int32_t seed;
    uint32_t numPixels;
    uint32_t fillColor;
};
int32_t pixelDissolve(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                      const BitmapPixels& destination, const DissolveArguments& arguments);
