// Glyphs queued as glyph runs: origin snapping, sizes in quarter pixels,
// rotations under grid fitting, and images built when painting meets a run
// and shared between origins whole pixels apart.
#include <gtest/gtest.h>

#include <cmath>

#include "content/FontCharacter.h"
#include "render/software/GlyphImage.h"
#include "render/software/GlyphRunList.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/glyph/CsmTables.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphRunImages.h"

namespace {

TEST(GlyphRunOriginTest, OriginsSnapByFontAndGridFit) {
    constexpr float kQuarterTurn = 3.141f / 2;
    struct Case {
        const char* label;
        bool fontEngine;
        int32_t gridFit;
        float rotation;
        double x, y, expectedX, expectedY;
    };
    const Case cases[] = {
        {"SWF font, pixel fit", false, 1, 0, 10.3, 5.3, 10.75, 5},
        {"SWF font, no fit", false, 0, 0, 10.3, 5.3, 10.5, 5.5},
        {"SWF font, sub-pixel fit", false, 2, 0, 10.3, 5.3, 10.5, 5},
        {"font-engine font upright, pixel fit", true, 1, 0, 10.3, 5.3, 10.25, 5},
        {"font-engine font on its side, pixel fit", true, 1, kQuarterTurn, 10.3, 5.3, 10, 5.5},
        {"font-engine font on its side, no fit", true, 0, kQuarterTurn, 10.3, 5.3, 10.5, 5.5},
        {"a rotation off the quarter turns", false, 1, 0.5f, 10.3, 5.3, 10.3, 5.3},
    };
    for (const Case& c : cases) {
        const GlyphOrigin origin = snapGlyphOrigin(c.fontEngine, c.gridFit, c.rotation, c.x, c.y);
        EXPECT_EQ(origin.x, c.expectedX) << c.label;
        EXPECT_EQ(origin.y, c.expectedY) << c.label;
    }
}

TEST(GlyphRunOriginTest, QuarterSizesAndSmallRotations) {
    EXPECT_EQ(glyphQuarterSize(250), 50);
    EXPECT_EQ(glyphQuarterSize(252), 50);
    EXPECT_EQ(glyphQuarterSize(253), 51);
    EXPECT_EQ(fittedRotation(1, 0.0005f), 0.0f);
    EXPECT_EQ(fittedRotation(0, 0.0005f), 0.0005f) << "without grid fit the rotation stays";
    EXPECT_EQ(fittedRotation(2, 0.002f), 0.002f);
}

class GlyphRunImagesTest : public text_testing::TextFieldTest {};

TEST_F(GlyphRunImagesTest, WholePixelsApartShareAnImageAndFractionsDoNot) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = text_testing::defineFont(movie, text_testing::dejaVuSansTag(), text_testing::kDejaVuFace);
        ASSERT_NE(font, nullptr);
        GlyphEngine* engine = GlyphEngine::get(&player);
        CsmTableRow row = kDefaultCsmRow;
        row.adjustedInside = 0.5f;
        row.adjustedOutside = -0.56f;
        GlyphRunList list;
        const double origins[][2] = {{10.5, 20}, {13.5, 31}, {10, 20}};
        for (const auto& origin : origins) {
            const GlyphRunRequest request{font, 'e', 0xFF000000, 240, origin[0], origin[1], 1, 1, 0, 0, 0, &row};
            ASSERT_TRUE(queueGlyphRun(*engine, list, request));
        }
        ASSERT_EQ(list.count(), 3);
        GlyphImage* images[3];
        GlyphRun built[3];
        for (int i = 0; i < 3; i++) {
            GlyphRun run = list.run(i);
            EXPECT_EQ(run.image, nullptr) << "images wait for painting";
            const GlyphRun box = run;
            buildGlyphImage(*engine, run, list.aaKey(run.aaKey));
            ASSERT_NE(run.image, nullptr);
            EXPECT_TRUE(run.x0 >= box.x0 && run.x1 <= box.x1 && run.y0 >= box.y0 && run.y1 <= box.y1)
                << "the image lies within the glyph's box";
            EXPECT_EQ(run.x0 - run.image->left, box.x0);
            EXPECT_EQ(run.y0 - run.image->top, box.y0);
            images[i] = run.image;
            built[i] = run;
            EXPECT_EQ(run.x1 - run.x0, run.image->width);
            EXPECT_GE(run.image->width, 6);
            EXPECT_LE(run.image->width, 12);
            // Trimmed to the covered pixels: each edge row and column has one.
            const GlyphImage& image = *run.image;
            int edges[4] = {0, 0, 0, 0};  // top, bottom, left, right
            for (int32_t x = 0; x < image.width; x++) {
                edges[0] += image.pixels[x] != 0;
                edges[1] += image.pixels[(image.height - 1) * image.width + x] != 0;
            }
            for (int32_t y = 0; y < image.height; y++) {
                edges[2] += image.pixels[y * image.width] != 0;
                edges[3] += image.pixels[y * image.width + image.width - 1] != 0;
            }
            for (int e = 0; e < 4; e++)
                EXPECT_GT(edges[e], 0) << "edge " << e << " of glyph " << i;
        }
        EXPECT_EQ(images[0], images[1]) << "3 and 11 whole pixels apart";
        EXPECT_NE(images[0], images[2]) << "half a pixel apart";
        int covered = 0, clear = 0;
        for (int32_t k = 0; k < images[0]->width * images[0]->height; k++) {
            covered += images[0]->pixels[k] >= 200;
            clear += images[0]->pixels[k] == 0;
        }
        EXPECT_GT(covered, 5) << "the strokes of a 12-pixel e";
        EXPECT_GT(clear, 5);
        // Queued again, a glyph whose image is cached comes with it, placed.
        GlyphRunList again;
        const GlyphRunRequest request{font, 'e', 0xFF000000, 240, 13.5, 31, 1, 1, 0, 0, 0, &row};
        ASSERT_TRUE(queueGlyphRun(*engine, again, request));
        const GlyphRun& queued = again.run(0);
        EXPECT_EQ(queued.image, images[1]);
        EXPECT_TRUE(queued.x0 == built[1].x0 && queued.x1 == built[1].x1 && queued.y0 == built[1].y0 &&
                    queued.y1 == built[1].y1);
        for (GlyphImage* image : images)
            GlyphImage::release(image);
    });
}

TEST(GlyphRunImagesSkipTest, EmptySubpixelPixelsCountTheEmptyOnesAfterThem) {
    uint32_t row[6] = {0, 0, 0xFF102030, 0, 0, 0};
    encodeSubpixelSkips(row, 6, 1);
    EXPECT_EQ(row[0] >> 24, 1u) << "two empty pixels before a drawn one";
    EXPECT_EQ(row[1] >> 24, 0u);
    EXPECT_EQ(row[2], 0x00102030u) << "drawn pixels lose their top byte";
    EXPECT_EQ(row[3] >> 24, 255u) << "up to the end of the row";
    EXPECT_EQ(row[5] >> 24, 255u);
}

}  // namespace
