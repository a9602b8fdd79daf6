// libFuzzer target: sequences of BitmapData's pixel operations and
// encoders on two small bitmaps (either kind, rows either way up), with
// rectangles, points and numbers from the input, extremes included. After
// every operation a transparent bitmap must still hold valid premultiplied
// words.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "content/images/BitmapEncode.h"
#include "content/images/PngEncoder.h"
#include "render/bitmap/ops/BitmapPixelOps.h"

namespace {

class PixelOpBytes {
public:
    PixelOpBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; i++) {
            w = w << 8 | byte();
        }
        return w;
    }
    // Mostly small, sometimes at the 32-bit extremes.
    int32_t coordinate() {
        const uint8_t b = byte();
        switch (b >> 5) {
            case 0:
                return std::numeric_limits<int32_t>::max() - (b & 7);
            case 1:
                return std::numeric_limits<int32_t>::min() + (b & 7);
            default:
                return int32_t(b & 31) - 12;
        }
    }
    SRECT rect() {
        const int32_t x = coordinate(), y = coordinate();
        const int32_t w = byte() % 20, h = byte() % 20;
        return {x, int32_t(int64_t(x) + w > INT32_MAX ? INT32_MAX : x + w), y,
                int32_t(int64_t(y) + h > INT32_MAX ? INT32_MAX : y + h)};
    }
    SPOINT point() { return {coordinate(), coordinate()}; }
    double number() {
        static const double kNumbers[] = {0,
                                          1,
                                          -1,
                                          0.5,
                                          3,
                                          17.25,
                                          -40,
                                          1e-300,
                                          1e300,
                                          1e9,
                                          -1e12,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity()};
        return kNumbers[byte() % std::size(kNumbers)];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

struct FuzzBitmap {
    std::vector<uint32_t> words;
    BitmapPixels view;

    explicit FuzzBitmap(PixelOpBytes& in) {
        const int32_t width = 1 + in.byte() % 12, height = 1 + in.byte() % 12;
        const uint8_t flags = in.byte();
        words.resize(size_t(width) * height);
        const bool bottomUp = flags & 2;
        view = {words.data() + (bottomUp ? size_t(width) * (height - 1) : 0),
                bottomUp ? -int64_t(width) : int64_t(width), width, height, (flags & 1) != 0};
        const uint32_t seed = in.word();
        for (size_t i = 0; i < words.size(); i++) {
            words[i] = view.storedOf(seed * uint32_t(i + 1) ^ (seed >> 7));
        }
    }

    // A transparent bitmap of 0s, as compare makes for its result.
    FuzzBitmap(int32_t width, int32_t height) : words(size_t(width) * height, 0) {
        view = {words.data(), width, width, height, true};
    }

    void checkPremultiplied() const {
        if (!view.transparent) {
            return;
        }
        for (uint32_t w : words) {
            const uint32_t a = w >> 24;
            if ((w & 0xFF) > a || ((w >> 8) & 0xFF) > a || ((w >> 16) & 0xFF) > a) {
                std::abort();
            }
        }
    }
};

class FuzzOutput final : public PngOutputStream, public EncodedByteSink {
public:
    bool begin() override { return true; }
    bool write(const uint8_t* data, size_t length) override {
        if (m_at + length > bytes.size()) {
            bytes.resize(m_at + length);
        }
        std::copy(data, data + length, bytes.begin() + long(m_at));
        m_at += length;
        return true;
    }
    int64_t position() const override { return int64_t(m_at); }
    void seek(int64_t offset) override { m_at = size_t(offset); }
    bool finish() override { return true; }
    bool append(const uint8_t* data, size_t length) override {
        m_at = bytes.size();
        return write(data, length);
    }

    std::vector<uint8_t> bytes;

private:
    size_t m_at = 0;
};

void runOperation(PixelOpBytes& in, FuzzBitmap& a, FuzzBitmap& b) {
    const uint8_t op = in.byte();
    FuzzBitmap& destination = (op & 0x80) ? b : a;
    const FuzzBitmap& source = (op & 0x40) ? b : a;
    switch (op % 16) {
        case 0:
            copyChannel(source.view, in.rect(), in.point(), destination.view, in.byte() % 10, in.byte() % 10);
            break;
        case 1:
            mergeBitmaps(source.view, in.rect(), in.point(), destination.view,
                         {in.word(), in.byte(), uint32_t(in.byte()) << 1, 256});
            break;
        case 2: {
            int32_t tables[4][256];
            for (auto& table : tables) {
                const uint32_t seed = in.word();
                for (int i = 0; i < 256; i++) {
                    table[i] = int32_t(seed * uint32_t(i + 3));
                }
            }
            const uint8_t use = in.byte();
            paletteMap(source.view, in.rect(), in.point(), destination.view,
                       {use & 1 ? tables[0] : nullptr, use & 2 ? tables[1] : nullptr,
                        use & 4 ? tables[2] : nullptr, use & 8 ? tables[3] : nullptr});
            break;
        }
        case 3:
            threshold(source.view, in.rect(), in.point(), destination.view,
                      {ThresholdTest(in.byte() % 6), in.word(), in.word(), in.word(), (in.byte() & 1) != 0});
            break;
        case 4:
            if (compareBitmaps(a.view, b.view) == kCompareDifferent) {
                FuzzBitmap result(a.view.width, a.view.height);
                writeBitmapDifference(a.view, b.view, result.view);
                result.checkPremultiplied();
            }
            break;
        case 5:
            colorBoundsRect(source.view, in.word(), in.word(), (in.byte() & 1) != 0);
            break;
        case 6:
            hitTestRect(source.view, in.point(), in.word(), in.rect());
            hitTestPoint(source.view, in.point(), in.word(), in.point());
            hitTestBitmaps(a.view, in.point(), in.word(), b.view, in.point(), in.word());
            break;
        case 7:
            floodFill(destination.view, in.coordinate(), in.coordinate(), in.word());
            break;
        case 8:
            fillNoise(destination.view, {int32_t(in.word()), in.word() % 300, in.word() % 300, in.byte(),
                                         (in.byte() & 1) != 0});
            break;
        case 9: {
            double offsets[8];
            for (double& o : offsets) {
                o = in.number();
            }
            PerlinNoiseArguments arguments{in.number(),        in.number(),          in.byte() % 6u,
                                           int32_t(in.word()), (in.byte() & 1) != 0, (in.byte() & 1) != 0,
                                           in.byte(),          (in.byte() & 1) != 0};
            if (in.byte() & 1) {
                arguments.offsetX = offsets;
                arguments.offsetY = offsets + 2;
            }
            fillPerlinNoise(destination.view, arguments);
            break;
        }
        case 10:
            pixelDissolve(source.view, in.rect(), in.point(), destination.view,
                          {int32_t(in.word()), in.byte() * 3u, destination.view.storedOf(in.word())});
            break;
        case 11: {
            FuzzOutput out;
            encodeBitmapAsPng(source.view, encodeArea(in.rect(), source.view.width, source.view.height),
                              (in.byte() & 1) != 0, out);
            break;
        }
        case 12: {
            FuzzOutput out;
            const SRECT area = encodeArea(in.rect(), source.view.width, source.view.height);
            if (isEncodableArea(area)) {
                encodeBitmapAsJpeg(source.view, area, in.byte() % 101, out);
            }
            break;
        }
        case 13: {
            FuzzOutput out;
            const SRECT area = encodeArea(in.rect(), source.view.width, source.view.height);
            if (isEncodableArea(area)) {
                encodeBitmapAsJpegXr(source.view, area, {in.byte() % 101u, 1 + in.byte() % 3, in.byte()},
                                     out);
            }
            break;
        }
        default:
            break;
    }
    a.checkPremultiplied();
    b.checkPremultiplied();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    PixelOpBytes in(data, size);
    FuzzBitmap a(in), b(in);
    for (int step = 0; step < 32 && !in.empty(); step++) {
        runOperation(in, a, b);
    }
    return 0;
}
