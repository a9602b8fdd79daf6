// Glyph runs: the coverage arithmetic of grey and sub-pixel runs, the active
// list's walk over rows and columns, and glyph fills painted by the
// rasterizer alone and in bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/GlyphGamma.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "memory/VMPI.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// An image of one coverage value (or four-byte word) everywhere.
GlyphImage* uniformImage(uint16_t kind, uint16_t width, uint16_t height, uint32_t value) {
    GlyphImage* image = GlyphImage::create(kind, width, height, 0);
    for (int32_t i = 0; i < width * height; i++) {
        if (kind != GlyphImage::kCoverage)
            std::memcpy(image->pixels + 4 * i, &value, 4);
        else
            image->pixels[i] = uint8_t(value);
    }
    return image;
}

GlyphRun runAt(int32_t x0, int32_t y0, GlyphImage* image, uint32_t colour, bool gamma = false) {
    GlyphRun run;
    run.x0 = x0;
    run.x1 = x0 + image->width;
    run.y0 = y0;
    run.y1 = y0 + image->height;
    run.colour = colour;
    run.image = image;
    run.gammaBlend = gamma;
    run.colourClass = textColourClass(colour);
    return run;
}

// One pixel of the destination after the list composited the span [x, x + 1)
// of the row over it.
uint32_t compositedPixel(GlyphRunList& list, bool subpixel, int32_t row, int32_t x, uint32_t destination) {
    SpanPixel pixel = SpanPixel::fromArgb(destination);
    list.prepareForPaint();
    if (subpixel)
        list.compositeSubpixelSpan(row, x, x + 1, &pixel);
    else
        list.compositeGreySpan(row, x, x + 1, &pixel);
    return pixel.toArgb();
}

TEST(GlyphRunListTest, CoverageComposites) {
    const struct {
        const char* what;
        uint16_t kind;
        uint32_t coverage;
        uint32_t colour;
        bool gamma;
        int32_t row, x;
        uint32_t destination, expected;
    } cases[] = {
        {"black over 200, the shifts leaving one step", GlyphImage::kCoverage, 255, 0xFF000000, false, 0, 0,
         0xC8C8C8C8, 0xFF010101},
        {"white over 0", GlyphImage::kCoverage, 255, 0xFFFFFFFF, false, 0, 0, 0x00000000, 0xFEFEFEFE},
        {"half-covered grey over transparent, by the contrast curve", GlyphImage::kCoverage, 128, 0xFF000000,
         true, 0, 0, 0x00000000, 0x51000000},
        {"gamma over an opaque destination", GlyphImage::kCoverage, 128, 0xFFFFFFFF, true, 0, 0, 0xFF000000,
         0xFFADADAD},
        {"a zero sub-pixel word still goes through the tables", GlyphImage::kSubpixel, 0, 0xFFFFFFFF, true, 0,
         0, 0xFF010164, 0xFF000064},
        {"sub-pixel thirds by lane", GlyphImage::kSubpixel, 0x00FF8000, 0xFF000000, false, 0, 0, 0xFFC8C8C8,
         0xFF0164C8},
        {"a run word covers nothing", GlyphImage::kSubpixel, 0x03FFFFFF, 0xFF000000, false, 0, 0, 0xFFC8C8C8,
         0xFFC8C8C8},
        {"a span from 32767", GlyphImage::kCoverage, 255, 0xFF000000, false, 0, 32767, 0xFFC8C8C8,
         0xFFC8C8C8},
        {"a one-row image below its row", GlyphImage::kCoverage, 255, 0xFF000000, false, 1, 0, 0xFFC8C8C8,
         0xFFC8C8C8},
        {"a premultiplied pixel over, as a bitmap fill draws it (the run's colour unused)",
         GlyphImage::kPremultiplied, 0x80402010, 0xFF000000, true, 0, 0, 0xFFC8C8C8, 0xFFA48474},
        {"a transparent premultiplied pixel keeps the destination", GlyphImage::kPremultiplied, 0, 0xFF000000,
         false, 0, 0, 0x80C8C8C8, 0x80C8C8C8},
    };
    for (const auto& c : cases) {
        GlyphRunList list;
        const int32_t x0 = c.x == 32767 ? 32760 : 0;
        GlyphImage* image = uniformImage(c.kind, 10, 1, c.coverage);
        list.append(runAt(x0, 0, image, c.colour, c.gamma), 0);
        EXPECT_EQ(compositedPixel(list, c.kind == GlyphImage::kSubpixel, c.row, c.x, c.destination), c.expected)
            << c.what;
    }
}

TEST(GlyphRunListTest, SubpixelPhasesCarryThirdsIntoTheNextPixel) {
    // One covered pixel with only its blue third set, at phase 1 and 2: the
    // third moves one lane over, into the pixel after the image.
    const struct {
        uint8_t phase;
        uint32_t word;
        uint32_t expectedAfter;
    } cases[] = {{0, 0x000000FF, 0xFF000000}, {1, 0x000000FF, 0xFFFE0000}, {2, 0x000000FF, 0xFF00FE00}};
    for (const auto& c : cases) {
        GlyphRunList list;
        GlyphRun run = runAt(0, 0, uniformImage(GlyphImage::kSubpixel, 1, 1, c.word), 0xFFFFFFFF, true);
        run.phase = c.phase;
        list.append(run, 0);
        list.prepareForPaint();
        SpanPixel pixels[2] = {SpanPixel::fromArgb(0xFF000000), SpanPixel::fromArgb(0xFF000000)};
        list.compositeSubpixelSpan(0, 0, 2, pixels);
        EXPECT_EQ(pixels[1].toArgb(), c.expectedAfter) << "phase " << int(c.phase);
    }
}

TEST(GlyphRunListTest, SpansOfARowMeetEachGlyphOnce) {
    // Three glyphs out of order; spans walk the row left to right in pieces,
    // then a later row starts over.
    GlyphRunList list;
    for (int32_t x : {20, 0, 10})
        list.append(runAt(x, 2, uniformImage(GlyphImage::kCoverage, 5, 3, 255), 0xFF000000), 0);
    list.prepareForPaint();
    for (int32_t row : {1, 2, 4, 5}) {
        std::vector<SpanPixel> pixels(30, SpanPixel::fromArgb(0xFFC8C8C8));
        for (int32_t x = 0; x < 30; x += 7)
            list.compositeGreySpan(row, x, std::min(x + 7, 30), pixels.data() + x);
        int32_t covered = 0;
        for (const SpanPixel& pixel : pixels)
            covered += pixel.lane[0] == 1;
        EXPECT_EQ(covered, row >= 2 && row < 5 ? 15 : 0) << "row " << row;
    }
}

TEST(GlyphRunListTest, AnAppendAfterAPaintStartsOver) {
    GlyphRunList list;
    GlyphImage* kept = uniformImage(GlyphImage::kCoverage, 2, 2, 9);
    kept->refCount = 1;  // the test's own reference
    list.append(runAt(0, 0, kept, 0xFF000000), 0);
    list.append(runAt(4, 0, kept, 0xFF000000), 0);
    EXPECT_EQ(kept->refCount, 3);
    list.prepareForPaint();
    list.addGlyph(runAt(8, 0, kept, 0xFF000000), GlyphAaKey{.size = 12.0f});
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.sorted());
    EXPECT_EQ(kept->refCount, 2) << "the dropped runs gave their images back";
    EXPECT_EQ(list.run(0).x0, 8);
    list.addGlyph(runAt(9, 0, kept, 0xFF000000), GlyphAaKey{.size = 12.0f});
    EXPECT_EQ(list.aaKeyCount(), 1) << "an equal key is shared";
    EXPECT_EQ(list.run(1).aaKey, 0);
    list.clear();
    EXPECT_EQ(kept->refCount, 1);
    GlyphImage::release(kept);
}

TEST(GlyphRunListTest, ColourClassesAndContrastCurves) {
    const struct {
        uint32_t colour;
        uint8_t expected;
    } classes[] = {{0xFF000000, 1}, {0xFFFFFFFF, 7}, {0xFFFE0002, 2}, {0xFFFF0000, 3}};
    for (const auto& c : classes)
        EXPECT_EQ(textColourClass(c.colour), c.expected) << std::hex << c.colour;
    const GlyphGammaTables& gamma = glyphGamma();
    EXPECT_EQ(gamma.decode[1], 0);
    EXPECT_EQ(gamma.encode()[0], 0);
    EXPECT_EQ(gamma.encode()[255], 255);
    const uint8_t class1[] = {0, 18, 38, 82, 138, 255};
    const uint8_t class7[] = {0, 65, 103, 162, 212, 255};
    const int coverage[] = {0, 32, 64, 128, 192, 255};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(gamma.encodeAndCurves[1][coverage[i]], class1[i]);
        EXPECT_EQ(gamma.encodeAndCurves[7][coverage[i]], class7[i]);
    }
}

// The image of the scene's glyph i: sub-pixel for odd glyphs, every other
// grey one premultiplied.
GlyphImage* sceneGlyphImage(int32_t i) {
    const uint16_t kind = i % 2      ? GlyphImage::kSubpixel
                          : i % 4 == 2 ? GlyphImage::kPremultiplied
                                       : GlyphImage::kCoverage;
    GlyphImage* image = GlyphImage::create(kind, uint16_t(6 + i % 9), uint16_t(4 + i % 11), 0);
    const int32_t bytes = image->width * image->height * image->bytesPerPixel();
    for (int32_t b = 0; b < bytes; b++)
        image->pixels[b] = uint8_t(b * 29 + i);
    // Premultiplied channels stay within their alpha.
    for (int32_t b = 0; kind == GlyphImage::kPremultiplied && b < bytes; b += 4) {
        for (int k = 0; k < 3; k++)
            image->pixels[b + k] = std::min(image->pixels[b + k], image->pixels[b + 3]);
    }
    if (image->kind == GlyphImage::kSubpixel)
        image->pixels[3] = 2;  // a run of three uncovered pixels
    return image;
}

// A glyph cache that renders the scene's images when painting asks for
// them (the glyph number rides in the run's character code), counting the
// renders; every fourth glyph (the grey ones from 0) asks for no image.
// Runs are queued with a box taller than their image, which starts lower,
// as images trimmed to their coverage do.
struct LazySceneImages final : GlyphRunRenderer {
    static int32_t trimmedRows(int32_t glyph) { return glyph * 7 % 9; }
    std::atomic<int32_t> rendered{0};
    void renderGlyphRun(GlyphRun& run, const GlyphAaKey&) override {
        rendered++;
        run.image = sceneGlyphImage(run.charCode);
        run.image->refCount++;
        run.y0 += trimmedRows(run.charCode);
    }
};

// Glyph fills of both kinds painted by the rasterizer: runs over a
// 200 × 150 canvas, under and over a translucent solid; with a glyph cache,
// the images are rendered when painting meets them.
struct GlyphScene {
    RColor grey{false}, subpixel{false}, veil{false};
    EdgeList greyEdges, subpixelEdges, veilEdges;

    explicit GlyphScene(int aa, LazySceneImages* cache = nullptr) {
        grey.setFillType(FillType::GreyGlyphs);
        subpixel.setFillType(FillType::SubpixelGlyphs);
        veil.setSolid(nullptr, 30, 160, 90, 120);
        if (cache != nullptr) {
            grey.glyphRuns()->setGlyphCache(cache);
            subpixel.glyphRuns()->setGlyphCache(cache);
        }
        for (int32_t i = 0; i < 120; i++) {
            const int32_t x = (i * 37) % 190 - 3, y = (i * 53) % 145 - 2;
            GlyphImage* image = sceneGlyphImage(i);
            GlyphRun run = runAt(x, y, image, 0xFF000000u | uint32_t(i * 2654435761u) >> 8, i % 3 != 0);
            run.phase = uint8_t(i % 3);
            if (cache != nullptr) {
                GlyphImage::release(image);
                run.image = nullptr;
                run.charCode = uint16_t(i);
                run.imageState = i % 4 == 0 ? 1 : 0;
                run.y0 -= LazySceneImages::trimmedRows(i);
            }
            (i % 2 ? subpixel : grey).glyphRuns()->append(run, 0);
        }
        greyEdges.addRect(0, 200 * aa, 0, 150 * aa, &grey, kRuleEvenOdd);
        subpixelEdges.addRect(0, 200 * aa, 0, 150 * aa, &subpixel, kRuleEvenOdd);
        veilEdges.addRect(40 * aa, 160 * aa, 30 * aa, 120 * aa, &veil, kRuleEvenOdd);
    }
    std::vector<SceneShape> shapes() {
        return {{greyEdges.head(), &grey}, {veilEdges.head(), &veil}, {subpixelEdges.head(), &subpixel}};
    }
};

TEST(GlyphRunListTest, MissingImagesAreRenderedOnceWhenPaintingMeetsThem) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    GlyphScene eager(1);
    const std::vector<uint8_t> reference =
        paintedBytes(200, 150, eager.shapes(), {.aa = 1, .backgroundRgb = 0x808080}, {});
    for (bool banded : {false, true}) {
        LazySceneImages cache;
        GlyphScene lazy(1, &cache);
        const std::vector<uint8_t> painted = paintedBytes(200, 150, lazy.shapes(), {.aa = 1, .backgroundRgb = 0x808080},
                                                          {.pool = banded ? &pool : nullptr});
        EXPECT_EQ(cache.rendered.load(), 90) << "each run asking for an image once, banded " << banded;
        int32_t differing = 0;
        for (size_t b = 0; b < painted.size(); b++)
            differing += painted[b] != reference[b];
        EXPECT_GT(differing, 0) << "the runs without images stay out";
        LazySceneImages again;
        GlyphScene second(1, &again);
        EXPECT_EQ(painted, paintedBytes(200, 150, second.shapes(), {.aa = 1, .backgroundRgb = 0x808080},
                                        {.pool = banded ? nullptr : &pool}))
            << "one and many threads render alike";
    }
}

TEST(GlyphRunListTest, OneAndManyThreadsWriteTheSameBytes) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    for (int aa : {1, 4}) {
        GlyphScene first(aa), second(aa);
        const std::vector<uint8_t> alone =
            paintedBytes(200, 150, first.shapes(), {.aa = aa, .backgroundRgb = 0x808080}, {});
        const int before = pool.jobsStarted();
        const std::vector<uint8_t> banded =
            paintedBytes(200, 150, second.shapes(), {.aa = aa, .backgroundRgb = 0x808080}, {.pool = &pool});
        EXPECT_GT(pool.jobsStarted(), before);
        EXPECT_EQ(alone, banded) << "aa " << aa;
        int32_t marked = 0;  // left of the veil, where only glyphs paint
        for (int32_t y = 0; y < 150; y++) {
            for (int32_t x = 0; x < 40; x++)
                marked += std::memcmp(&alone[size_t(y * 200 + x) * 4], "\x80\x80\x80", 3) != 0;
        }
        EXPECT_GT(marked, 40 * 150 / 10) << "aa " << aa;
    }
}

TEST(GlyphRunListTest, GlyphsStraightIntoTheRowWriteTheGeneralPathsBytes) {
    // Each glyph fill alone over the background and over the veil, on an
    // opaque background and on a cleared canvas (destinations that are not
    // opaque), with and without anti-aliasing.
    for (bool erase : {false, true}) {
        for (int aa : {1, 4}) {
            const SceneOptions options{.aa = aa, .backgroundRgb = 0x808080, .eraseBackground = erase};
            GlyphScene first(aa), second(aa);
            const auto shapeSets = [](GlyphScene& scene) {
                return std::vector<std::vector<SceneShape>>{{{scene.greyEdges.head(), &scene.grey}},
                                                            {{scene.subpixelEdges.head(), &scene.subpixel}},
                                                            {{scene.veilEdges.head(), &scene.veil},
                                                             {scene.greyEdges.head(), &scene.grey}}};
            };
            // Repeats of a few coverage values in one colour, some glyphs
            // overlapping, beside a translucent one.
            RColor repeats[2] = {RColor{false}, RColor{false}};
            EdgeList repeatEdges[2];
            for (int r = 0; r < 2; r++) {
                repeats[r].setFillType(FillType::GreyGlyphs);
                for (int32_t i = 0; i < 60; i++) {
                    GlyphImage* image = uniformImage(GlyphImage::kCoverage, 12, 9, uint32_t(i % 3) * 0x7F);
                    repeats[r].glyphRuns()->append(
                        runAt((i % 10) * 19, (i / 10) * 23 + i % 2 * 4, image, i == 7 ? 0x80402010 : 0xFF203040, true),
                        0);
                }
                repeatEdges[r].addRect(0, 200 * aa, 0, 150 * aa, &repeats[r], kRuleEvenOdd);
            }
            // Rows of every width about a step of eight pixels, a third of
            // them uncovered, in two opaque colours by turns, overlapping
            // their neighbours.
            RColor patterned[2] = {RColor{false}, RColor{false}};
            EdgeList patternedEdges[2];
            for (int r = 0; r < 2; r++) {
                patterned[r].setFillType(FillType::GreyGlyphs);
                for (int32_t i = 0; i < 80; i++) {
                    const uint16_t width = uint16_t(1 + i % 21), height = uint16_t(3 + i % 5);
                    GlyphImage* image = GlyphImage::create(GlyphImage::kCoverage, width, height, 0);
                    for (int32_t b = 0; b < width * height; b++)
                        image->pixels[b] = (b * 7 + i) % 3 == 0 ? 0 : uint8_t(b * 53 + i * 11) | 1;
                    patterned[r].glyphRuns()->append(
                        runAt((i % 10) * 17 + i / 40, (i / 10) * 17 + i % 3, image, i % 2 ? 0xFF203040 : 0xFFE0D0C0, true),
                        0);
                }
                patternedEdges[r].addRect(0, 200 * aa, 0, 150 * aa, &patterned[r], kRuleEvenOdd);
            }
            // Premultiplied images of every width about a step, a third of
            // their pixels transparent, some opaque, overlapping.
            RColor premultiplied[2] = {RColor{false}, RColor{false}};
            EdgeList premultipliedEdges[2];
            for (int r = 0; r < 2; r++) {
                premultiplied[r].setFillType(FillType::GreyGlyphs);
                for (int32_t i = 0; i < 80; i++) {
                    const uint16_t width = uint16_t(1 + i % 21), height = uint16_t(3 + i % 5);
                    GlyphImage* image = GlyphImage::create(GlyphImage::kPremultiplied, width, height, 0);
                    for (int32_t b = 0; b < width * height; b++) {
                        const uint32_t alpha = (b * 7 + i) % 3 == 0   ? 0
                                               : (b + i) % 4 == 0 ? 255
                                                                  : uint32_t(b * 53 + i * 11) & 255;
                        const uint32_t pixel = alpha << 24 | alpha * 3 / 4 << 16 | alpha / 2 << 8 | alpha / 5;
                        std::memcpy(image->pixels + 4 * b, &pixel, 4);
                    }
                    const GlyphRun run = runAt((i % 10) * 17 + i / 40, (i / 10) * 17 + i % 3, image, 0);
                    premultiplied[r].glyphRuns()->append(run, 0);
                }
                premultipliedEdges[r].addRect(0, 200 * aa, 0, 150 * aa, &premultiplied[r], kRuleEvenOdd);
            }
            auto firstSets = shapeSets(first), secondSets = shapeSets(second);
            firstSets.push_back({{premultipliedEdges[0].head(), &premultiplied[0]}});
            secondSets.push_back({{premultipliedEdges[1].head(), &premultiplied[1]}});
            firstSets.push_back({{repeatEdges[0].head(), &repeats[0]}});
            secondSets.push_back({{repeatEdges[1].head(), &repeats[1]}});
            firstSets.push_back({{patternedEdges[0].head(), &patterned[0]}});
            secondSets.push_back({{patternedEdges[1].head(), &patterned[1]}});
            for (size_t k = 0; k < firstSets.size(); k++) {
                EXPECT_EQ(paintedBytes(200, 150, firstSets[k], options, {.shortcuts = true}),
                          paintedBytes(200, 150, secondSets[k], options, {.shortcuts = false}))
                    << "shapes " << k << " erased " << erase << " aa " << aa;
            }
        }
    }
}

}  // namespace
