// Gradient noise over a lattice of 256 random unit vectors per channel,
// picked through a shuffled selector; octaves double the frequency and halve
// the amplitude. Stitching rounds each base frequency to a whole number of
// periods across the bitmap and wraps the lattice at that period, so the
// image tiles. All arithmetic is in doubles except the lattice indices,
// which wrap at 32 bits as they always did.
#include <algorithm>
#include <cmath>
#include <memory>

#include "display/geometry/FixedPoint.h"
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/bitmap/ops/MinStdRandom.h"

namespace {

constexpr int kLattice = 256;
constexpr int kTableEntries = kLattice + kLattice + 2;
constexpr int kNoiseChannels = 4;
// Keeps the lattice coordinates positive.
constexpr double kLatticeOrigin = 4096.0;

struct Gradient {
    double x;
    double y;
};

// The tables of one call (about 35 KB: made per call, never kept).
struct PerlinTables {
    int32_t selector[kTableEntries];
    Gradient gradients[kNoiseChannels][kTableEntries];

    explicit PerlinTables(int32_t seed) {
        MinStdRandom random(seed);
        auto component = [&] { return double(random.next() % (2 * kLattice) - kLattice) / kLattice; };
        for (auto& table : gradients) {
            for (int i = 0; i < kLattice; i++) {
                selector[i] = i;
                Gradient g;
                g.x = component();
                g.y = component();
                const double length = std::sqrt(g.x * g.x + g.y * g.y);
                table[i] = {g.x / length, g.y / length};
            }
        }
        for (int i = kLattice - 1; i > 0; i--) {
            const int j = random.next() % kLattice;
            std::swap(selector[i], selector[j]);
        }
        for (int i = 0; i < kLattice + 2; i++) {
            selector[kLattice + i] = selector[i];
            for (auto& table : gradients) {
                table[kLattice + i] = table[i];
            }
        }
    }
};

// The lattice period of a stitched octave: W × H cells, wrapping lattice
// coordinates from wrapX / wrapY on. Doubled each octave with 32-bit
// wrap-around.
struct StitchState {
    int32_t width = 0;
    int32_t height = 0;
    int32_t wrapX = 0;
    int32_t wrapY = 0;

    void nextOctave() {
        width = int32_t(uint32_t(width) * 2);
        height = int32_t(uint32_t(height) * 2);
        wrapX = int32_t(uint32_t(wrapX) * 2 - 4096);
        wrapY = int32_t(uint32_t(wrapY) * 2 - 4096);
    }
};

double baseFrequency(double base) {
    return base == 0 ? 0 : 1 / std::fabs(base);
}

// The lattice cell (wrapped when stitching) and the two offsets into it.
struct LatticePoint {
    int32_t cell0;
    int32_t cell1;
    double r0;
    double r1;
};

LatticePoint latticePoint(double t, bool stitch, int32_t period, int32_t wrap) {
    int64_t b0 = roundToInt32(t - 0.5);
    int64_t b1 = b0 + 1;
    const double r0 = t - double(b0);
    if (stitch) {
        if (b0 >= wrap) {
            b0 -= period;
        }
        if (b1 >= wrap) {
            b1 -= period;
        }
    }
    return {int32_t(b0 & (kLattice - 1)), int32_t(b1 & (kLattice - 1)), r0, r0 - 1};
}

double smoothStep(double r) {
    return r * r * (3. - 2. * r);
}

}  // namespace

PerlinStitch stitchPerlinFrequency(double frequency, int32_t length) {
    const double lo = std::floor(frequency * length) / length;
    const double hi = std::ceil(frequency * length) / length;
    const double stitched = lo > 0 && hi / frequency > frequency / lo ? lo : hi;
    return {stitched, roundToInt32(length * stitched)};
}

void fillPerlinNoise(const BitmapPixels& bitmap, const PerlinNoiseArguments& arguments) {
    if (!bitmap.hasPixels()) {
        return;
    }
    const uint32_t octaves = arguments.octaves > kPerlinMaxOctaves ? kPerlinMaxOctaves : arguments.octaves;
    double baseFx = baseFrequency(arguments.baseX);
    double baseFy = baseFrequency(arguments.baseY);
    auto tables = std::make_unique<PerlinTables>(arguments.seed);

    StitchState baseStitch;
    if (arguments.stitch) {
        if (baseFx != 0) {
            const PerlinStitch x = stitchPerlinFrequency(baseFx, bitmap.width);
            baseFx = x.frequency;
            baseStitch.width = x.period;
        }
        if (baseFy != 0) {
            const PerlinStitch y = stitchPerlinFrequency(baseFy, bitmap.height);
            baseFy = y.frequency;
            baseStitch.height = y.period;
        }
        baseStitch.wrapX = int32_t(uint32_t(baseStitch.width) + 4096);
        baseStitch.wrapY = int32_t(uint32_t(baseStitch.height) + 4096);
    }

    // The noise channels in order: gray alone, or the selected colours; then
    // alpha when the bitmap keeps it.
    const uint32_t colourBits[3] = {kChannelRed, kChannelGreen, kChannelBlue};
    int channelCount = 0;
    if (arguments.grayScale) {
        channelCount = 1;
    } else {
        for (uint32_t bit : colourBits) {
            channelCount += (arguments.channels & bit) ? 1 : 0;
        }
    }
    const bool alpha = bitmap.transparent && (arguments.channels & kChannelAlpha) != 0;
    channelCount += alpha ? 1 : 0;

    for (int32_t py = 0; py < bitmap.height; py++) {
        uint32_t* row = bitmap.row(py);
        for (int32_t px = 0; px < bitmap.width; px++) {
            double sums[kNoiseChannels] = {0, 0, 0, 0};
            double amplitude = 255;
            double fx = baseFx, fy = baseFy;
            StitchState stitch = baseStitch;
            for (uint32_t o = 0; o < octaves; o++) {
                const double offsetX = arguments.offsetX ? arguments.offsetX[o] : 0;
                const double offsetY = arguments.offsetY ? arguments.offsetY[o] : 0;
                const LatticePoint lx = latticePoint(fx * (px + offsetX) + kLatticeOrigin, arguments.stitch,
                                                     stitch.width, stitch.wrapX);
                const LatticePoint ly = latticePoint(fy * (py + offsetY) + kLatticeOrigin, arguments.stitch,
                                                     stitch.height, stitch.wrapY);
                const int32_t* selector = tables->selector;
                const int32_t i = selector[lx.cell0], j = selector[lx.cell1];
                const int32_t b00 = selector[i + ly.cell0], b10 = selector[j + ly.cell0];
                const int32_t b01 = selector[i + ly.cell1], b11 = selector[j + ly.cell1];
                const double sx = smoothStep(lx.r0), sy = smoothStep(ly.r0);
                for (int c = 0; c < channelCount; c++) {
                    const Gradient* g = tables->gradients[c];
                    double u = lx.r0 * g[b00].x + ly.r0 * g[b00].y;
                    double v = lx.r1 * g[b10].x + ly.r0 * g[b10].y;
                    const double a = u + sx * (v - u);
                    u = lx.r0 * g[b01].x + ly.r1 * g[b01].y;
                    v = lx.r1 * g[b11].x + ly.r1 * g[b11].y;
                    const double b = u + sx * (v - u);
                    const double noise = a + sy * (b - a);
                    sums[c] += arguments.fractalNoise ? amplitude * noise : amplitude * std::fabs(noise);
                }
                if (arguments.stitch) {
                    stitch.nextOctave();
                }
                amplitude *= 0.5;
                fx *= 2;
                fy *= 2;
            }
            int32_t values[kNoiseChannels];
            for (int c = 0; c < channelCount; c++) {
                values[c] = arguments.fractalNoise ? roundToInt32(sums[c] + 255) >> 1 : roundToInt32(sums[c]);
            }
            int next = 0;
            int32_t red = 0, green = 0, blue = 0;
            if (arguments.grayScale) {
                red = green = blue = values[next++];
            } else {
                int32_t* colours[3] = {&red, &green, &blue};
                for (int k = 0; k < 3; k++) {
                    if (arguments.channels & colourBits[k]) {
                        *colours[k] = values[next++];
                    }
                }
            }
            int32_t alphaValue = alpha ? values[next] : 255;
            // Clamped so that the word is a valid premultiplied pixel.
            alphaValue = std::clamp(alphaValue, 0, 255);
            auto clampColour = [&](int32_t c) { return uint32_t(std::clamp(c, 0, alphaValue)); };
            row[px] = uint32_t(alphaValue) << 24 | clampColour(red) << 16 | clampColour(green) << 8 |
                      clampColour(blue);
        }
    }
}
