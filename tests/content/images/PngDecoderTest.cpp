#include "content/images/PngDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "content/images/ImageDecode.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/ImageTestBytes.h"

namespace {

bool decodePng(const Bytes& bytes, SBitmapCore& core, int32_t version = 13) {
    PngDecoder decoder(bytes.data(), bytes.size(), &core, version);
    return decoder.readHeader() && decoder.decode();
}

// One pixel of each colour type and depth, stored and read back.
struct PixelCase {
    const char* name;
    int depth;
    int colourType;
    Bytes row;  // filter byte first
    uint32_t expected;
};

TEST(PngDecoder, ConvertsEachColourTypeToPremultipliedArgb) {
    const PixelCase cases[] = {
        {"grey 4-bit 9", 4, 0, {0, 0x90}, 0xFF999999},
        {"grey 1-bit 1", 1, 0, {0, 0x80}, 0xFFFFFFFF},
        {"grey 2-bit 2", 2, 0, {0, 0x80}, 0xFFAAAAAA},
        {"grey 16-bit", 16, 0, {0, 0x12, 0x34}, 0xFF121212},
        {"rgb 8-bit", 8, 2, {0, 10, 20, 30}, 0xFF0A141E},
        {"rgb 16-bit high bytes", 16, 2, {0, 10, 1, 20, 2, 30, 3}, 0xFF0A141E},
        {"grey alpha", 8, 4, {0, 200, 0}, 0x00000000},
        {"rgba 200 100 50 128", 8, 6, {0, 200, 100, 50, 128}, 0x80643219},
        {"rgba 16-bit", 16, 6, {0, 200, 0, 100, 0, 50, 0, 255, 0}, 0xFFC86432},
    };
    for (const PixelCase& c : cases) {
        SBitmapCore core;
        Bytes png = PngBytes().header(1, 1, c.depth, c.colourType).imageData(c.row).end().bytes;
        ASSERT_TRUE(decodePng(png, core)) << c.name;
        EXPECT_EQ(coreWordAt(core, 0, 0), c.expected) << c.name;
        EXPECT_EQ(core.alphaPresent(), c.colourType >= 4) << c.name;
    }
}

// A 3 x 2 RGB image whose rows use one filter; Paeth and Average need the
// row above and the pixel to the left.
TEST(PngDecoder, UndoesEachRowFilter) {
    const uint8_t pixels[2][9] = {{10, 20, 30, 40, 50, 60, 250, 5, 128}, {1, 2, 3, 200, 100, 50, 7, 7, 7}};
    for (int filter = 0; filter <= 4; filter++) {
        Bytes rows;
        for (int r = 0; r < 2; r++) {
            rows.push_back(uint8_t(filter));
            for (int i = 0; i < 9; i++) {
                int left = i >= 3 ? pixels[r][i - 3] : 0;
                int above = r ? pixels[r - 1][i] : 0;
                int upperLeft = r && i >= 3 ? pixels[r - 1][i - 3] : 0;
                int predictor = 0;
                if (filter == 1) {
                    predictor = left;
                } else if (filter == 2) {
                    predictor = above;
                } else if (filter == 3) {
                    predictor = (left + above) / 2;
                } else if (filter == 4) {
                    int p = left + above - upperLeft;
                    int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - upperLeft);
                    predictor = pa <= pb && pa <= pc ? left : pb <= pc ? above : upperLeft;
                }
                rows.push_back(uint8_t(pixels[r][i] - predictor));
            }
        }
        SBitmapCore core;
        ASSERT_TRUE(decodePng(PngBytes().header(3, 2, 8, 2).imageData(rows).end().bytes, core)) << filter;
        for (int r = 0; r < 2; r++) {
            for (int x = 0; x < 3; x++) {
                const uint8_t* p = pixels[r] + 3 * x;
                EXPECT_EQ(coreWordAt(core, x, r), 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2]) << filter;
            }
        }
    }
}

TEST(PngDecoder, InterlacedImageMatchesItsPixels) {
    // 5 x 5 grey, pixel value 10 * y + x, stored pass by pass (Adam7).
    static constexpr int kColumnStep[8] = {1, 8, 8, 4, 4, 2, 2, 1};
    static constexpr int kFirstColumn[8] = {0, 0, 4, 0, 2, 0, 1, 0};
    static constexpr int kRowStep[8] = {1, 8, 8, 8, 4, 4, 2, 2};
    static constexpr int kFirstRow[8] = {0, 0, 0, 4, 0, 2, 0, 1};
    Bytes rows;
    for (int pass = 1; pass <= 7; pass++) {
        for (int y = kFirstRow[pass]; y < 5; y += kRowStep[pass]) {
            if (kFirstColumn[pass] >= 5) {
                break;
            }
            rows.push_back(0);
            for (int x = kFirstColumn[pass]; x < 5; x += kColumnStep[pass]) {
                rows.push_back(uint8_t(10 * y + x));
            }
        }
    }
    SBitmapCore core;
    ASSERT_TRUE(decodePng(PngBytes().header(5, 5, 8, 0, 1).imageData(rows).end().bytes, core));
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            EXPECT_EQ(coreWordAt(core, x, y), 0xFF000000u + uint32_t(10 * y + x) * 0x010101u) << x << "," << y;
        }
    }
}

TEST(PngDecoder, ADamagedCriticalChunkFailsAndAChunkReachingTheLastByteEndsTheChunks) {
    // Two rows, each in an IDAT of its own: zlib stream cut after row 0.
    Bytes raw = {0, 1, 2, 3, 0, 4, 5, 6};
    z_stream z{};
    deflateInit(&z, 9);
    Bytes first(64), second(64);
    z.next_in = raw.data();
    z.avail_in = 4;
    z.next_out = first.data();
    z.avail_out = uInt(first.size());
    deflate(&z, Z_FULL_FLUSH);
    first.resize(first.size() - z.avail_out);
    z.avail_in = 4;
    z.next_out = second.data();
    z.avail_out = uInt(second.size());
    deflate(&z, Z_FINISH);
    second.resize(second.size() - z.avail_out);
    deflateEnd(&z);

    // A damaged IDAT fails the decode, which keeps the rows before it.
    SBitmapCore badCrc;
    ASSERT_FALSE(decodePng(
        PngBytes().header(1, 2, 8, 2).chunk("IDAT", first).chunk("IDAT", second, true).end().bytes, badCrc));
    ASSERT_NE(badCrc.bits(), nullptr);
    EXPECT_EQ(coreWordAt(badCrc, 0, 0), 0xFF010203u);
    EXPECT_EQ(coreWordAt(badCrc, 0, 1), 0xFF000000u);

    // Without IEND, the last IDAT ends at the data's last byte and is lost.
    SBitmapCore lastByte;
    ASSERT_TRUE(decodePng(PngBytes().header(1, 2, 8, 2).chunk("IDAT", first).chunk("IDAT", second).bytes,
                          lastByte));
    EXPECT_EQ(coreWordAt(lastByte, 0, 1), 0xFF000000u);
    SBitmapCore onlyIdat;
    ASSERT_TRUE(decodePng(PngBytes().header(1, 1, 8, 2).imageData({0, 1, 2, 3}).bytes, onlyIdat));
    EXPECT_EQ(onlyIdat.bits(), nullptr);
}

TEST(PngDecoder, ColourKeyZeroesExactlyItsPixelsWhateverGammaSays) {
    Bytes rows = {0, 10, 20, 30, 10, 20, 31, 10, 20, 30};
    SBitmapCore core;
    ASSERT_TRUE(decodePng(PngBytes()
                              .header(3, 1, 8, 2)
                              .chunk("gAMA", {0, 0, 0x30, 0xD4})  // 12500: a strong curve
                              .chunk("tRNS", {0, 10, 0, 20, 0, 30})
                              .imageData(rows)
                              .end()
                              .bytes,
                          core));
    EXPECT_TRUE(core.alphaPresent());
    EXPECT_EQ(coreWordAt(core, 0, 0), 0u);
    EXPECT_NE(coreWordAt(core, 1, 0), 0u);
    EXPECT_NE(coreWordAt(core, 1, 0), 0xFF0A141Fu);  // gamma changed it
    EXPECT_EQ(coreWordAt(core, 2, 0), 0u);
}

TEST(PngDecoder, GammaNearOneIsExactAndZeroIsIgnored) {
    struct Case {
        uint32_t gamma;
        int32_t version;
    } cases[] = {
        {45455, 13},  // exponent 1, integer truncation of x/255*255
        {0, 13},      // ignored, not a black image
    };
    for (const Case& c : cases) {
        Bytes gama;
        appendBig32(gama, c.gamma);
        SBitmapCore core;
        ASSERT_TRUE(decodePng(
            PngBytes().header(1, 1, 8, 2).chunk("gAMA", gama).imageData({0, 128, 127, 1}).end().bytes, core,
            c.version));
        uint32_t word = coreWordAt(core, 0, 0);
        // pow(x/255, 1) * 255 may truncate one below x.
        EXPECT_NEAR(double((word >> 16) & 0xFF), 128, 1) << c.gamma;
        EXPECT_NEAR(double((word >> 8) & 0xFF), 127, 1) << c.gamma;
    }
}

TEST(PngDecoder, PaletteAppliesAfterTheImageDataAndIsRequired) {
    Bytes rows = {0, 0x1B};  // 2-bit indices 0, 1, 2, 3
    SBitmapCore core;
    ASSERT_TRUE(decodePng(PngBytes()
                              .header(4, 1, 2, 3)
                              .imageData(rows)
                              .chunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255})
                              .chunk("tRNS", {255, 128})
                              .end()
                              .bytes,
                          core));
    EXPECT_EQ(coreWordAt(core, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(coreWordAt(core, 1, 0), 0x80007F00u);
    EXPECT_EQ(coreWordAt(core, 2, 0), 0xFF0000FFu);
    EXPECT_EQ(coreWordAt(core, 3, 0), 0u);  // past the palette's entries
    SBitmapCore none;
    EXPECT_FALSE(decodePng(PngBytes().header(4, 1, 2, 3).imageData(rows).end().bytes, none));
}

TEST(PngDecoder, HeaderRefusals) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t version;
    } cases[] = {
        {"width 0", PngBytes().header(0, 1, 8, 2).end().bytes, 13},
        {"rgb 4-bit", PngBytes().header(1, 1, 4, 2).end().bytes, 13},
        {"palette 16-bit", PngBytes().header(1, 1, 16, 3).end().bytes, 13},
        {"interlace 2", PngBytes().header(1, 1, 8, 2, 2).end().bytes, 13},
        {"2881 wide at version 9", PngBytes().header(2881, 1, 8, 2).end().bytes, 9},
        {"bad IHDR crc", PngBytes().chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}, true).end().bytes, 13},
    };
    for (const Case& c : cases) {
        PngDecoder decoder(c.bytes.data(), c.bytes.size(), nullptr, c.version);
        EXPECT_FALSE(decoder.readHeader()) << c.name;
    }
    Bytes ok = PngBytes().header(2880, 1, 8, 2).end().bytes;
    EXPECT_TRUE(PngDecoder(ok.data(), ok.size(), nullptr, 9).readHeader());
}

TEST(PngDecoder, PassSizesAreSixtyFourBit) {
    // 107374182 x 5 at 16-bit RGBA needs over 4 GB of inflated rows.
    Bytes png = PngBytes().header(107374182, 5, 16, 6).end().bytes;
    PngDecoder decoder(png.data(), png.size(), nullptr, 13);
    ASSERT_TRUE(decoder.readHeader());
    EXPECT_EQ(decoder.passGeometry(), 5 * (8 * int64_t(107374182) + 1));
}

// libpng's reading of the bytes, the reference: each pixel as our decoder
// words it (premultiplied 0xAARRGGBB; tRNS as alpha, 16-bit samples cut to
// their high bytes); empty when libpng fails. Its warnings are quiet.
std::vector<uint32_t> libpngDecode(const Bytes& bytes) {
    struct Read {
        const Bytes* bytes;
        size_t at = 8;
        std::vector<uint8_t> pixels;
        std::vector<png_bytep> rows;
        png_structp png = nullptr;
        png_infop info = nullptr;
    };
    auto read = std::make_unique<Read>();
    read->bytes = &bytes;
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        return {};
    }
    read->png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); },
        [](png_structp, png_const_charp) {});
    read->info = png_create_info_struct(read->png);
    Read* r = read.get();
    if (setjmp(png_jmpbuf(r->png))) {
        png_destroy_read_struct(&r->png, &r->info, nullptr);
        return {};
    }
    png_set_read_fn(r->png, r, [](png_structp png, png_bytep out, png_size_t count) {
        auto* self = static_cast<Read*>(png_get_io_ptr(png));
        if (count > self->bytes->size() - self->at) {
            png_error(png, "read past the data");
        }
        std::memcpy(out, self->bytes->data() + self->at, count);
        self->at += count;
    });
    png_set_sig_bytes(r->png, 8);
    png_read_info(r->png, r->info);
    png_set_expand(r->png);
    png_set_strip_16(r->png);
    png_set_gray_to_rgb(r->png);
    png_set_add_alpha(r->png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r->png, r->info);
    const png_uint_32 width = png_get_image_width(r->png, r->info);
    const png_uint_32 height = png_get_image_height(r->png, r->info);
    r->pixels.resize(size_t(width) * height * 4);
    for (png_uint_32 y = 0; y < height; y++) {
        r->rows.push_back(r->pixels.data() + size_t(y) * width * 4);
    }
    png_read_image(r->png, r->rows.data());
    png_read_end(r->png, nullptr);
    png_destroy_read_struct(&r->png, &r->info, nullptr);
    std::vector<uint32_t> words;
    for (size_t i = 0; i < r->pixels.size(); i += 4) {
        const uint32_t alpha = r->pixels[i + 3];
        const auto times = [alpha](uint32_t c) { return alpha == 0xFF ? c : c * alpha >> 8; };
        words.push_back(alpha == 0 ? 0
                                   : alpha << 24 | times(r->pixels[i]) << 16 | times(r->pixels[i + 1]) << 8 |
                                         times(r->pixels[i + 2]));
    }
    return words;
}

// Our decode as words, row by row; empty when it fails or leaves no pixels.
std::vector<uint32_t> ourPngWords(const Bytes& bytes) {
    SBitmapCore core;
    return decodePng(bytes, core) ? coreWords(core) : std::vector<uint32_t>{};
}

// A damaged CRC in an ancillary chunk passes that chunk over; in a critical
// one it fails the image. Never a success without pixels: as libpng.
TEST(PngDecoder, DamagedChunksDecodeAsLibpngDecodesThem) {
    const Bytes rows = {0, 10, 20, 30, 40, 50, 60, 1, 70, 80, 90, 100, 110, 120};
    Bytes phys;
    appendBig32(phys, 2835);
    appendBig32(phys, 2835);
    phys.push_back(1);
    struct Case {
        const char* name;
        Bytes png;
        bool decodes;
    } cases[] = {
        {"pHYs before IDAT", PngBytes().header(2, 2, 8, 2).chunk("pHYs", phys, true).imageData(rows).end().bytes,
         true},
        {"tEXt after IDAT",
         PngBytes().header(2, 2, 8, 2).imageData(rows).chunk("tEXt", {'a', 0, 'b'}, true).end().bytes, true},
        {"tRNS: the key is not applied",
         PngBytes().header(2, 2, 8, 2).chunk("tRNS", {0, 10, 0, 20, 0, 30}, true).imageData(rows).end().bytes,
         true},
        {"IDAT", PngBytes().header(2, 2, 8, 2).chunk("IDAT", zlibCompress(rows), true).end().bytes, false},
        {"PLTE of a palette image",
         PngBytes().header(2, 2, 8, 3).chunk("PLTE", {1, 2, 3}, true).imageData({0, 0, 0, 0, 0, 0}).end().bytes,
         false},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> reference = libpngDecode(c.png);
        EXPECT_EQ(!reference.empty(), c.decodes) << c.name;
        EXPECT_EQ(ourPngWords(c.png), reference) << c.name;
        SBitmapCore core;
        EXPECT_EQ(decodeImageBytes(c.png.data(), c.png.size(), {}, core),
                  c.decodes ? ImageDecodeError::none : ImageDecodeError::corruptData)
            << c.name;
    }
}

// A 16-bit key names whole samples: a pixel whose low bytes differ from it
// stays opaque (its high bytes), grey and colour, as libpng keeps it.
TEST(PngDecoder, SixteenBitKeysMatchWholeSamples) {
    struct Case {
        const char* name;
        int colourType;
        Bytes key;
        Bytes rows;  // one row of three pixels
        std::vector<uint32_t> expected;
    } cases[] = {
        {"rgb",
         2,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
         {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x12, 0x35, 0x56, 0x78, 0x9A, 0xBC, 0x12, 0x34, 0x56, 0x78, 0x9A,
          0xBD},
         {0, 0xFF12569A, 0xFF12569A}},
        {"grey", 0, {0xAB, 0xCD}, {0, 0xAB, 0xCD, 0xAB, 0xCE, 0xAC, 0xCD}, {0, 0xFFABABAB, 0xFFACACAC}},
    };
    for (const Case& c : cases) {
        const Bytes png = PngBytes().header(3, 1, 16, c.colourType).chunk("tRNS", c.key).imageData(c.rows).end().bytes;
        EXPECT_EQ(libpngDecode(png), c.expected) << c.name;
        EXPECT_EQ(ourPngWords(png), c.expected) << c.name;
    }
}

TEST(ImageDecode, SniffsAndReadsPngInfo) {
    Bytes png = PngBytes().header(640, 480, 8, 6).end().bytes;
    ImageInfo info;
    ASSERT_EQ(readImageBytesInfo(png.data(), png.size(), {}, info), ImageDecodeError::none);
    EXPECT_EQ(info.kind, ImageKind::png);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_TRUE(info.hasAlpha);
    Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(readImageBytesInfo(text.data(), text.size(), {}, info), ImageDecodeError::unrecognised);
}

}  // namespace
