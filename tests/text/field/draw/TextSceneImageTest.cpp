// A tile scene's texts drawn with the DejaVu Sans outlines the build writes,
// and in the platform's DejaVu Sans: numbered tiles (background, border,
// centred number) and a six-digit score, compared with images of this
// renderer's own build. TEXT_UPDATE_REFERENCES=1 writes the references
// anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/FontCharacter.h"
#include "display/SObject.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/text/field/draw/TextDrawScene.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using TextSceneImageTest = display_testing::DisplayTreeTest;

struct SceneTile {
    const char* number;
    uint32_t background;
    uint32_t textColour;
    int32_t x;
    int32_t y;
};

// The tiles and score of the scene: with the fonts' outlines, or in the
// platform's DejaVu Sans when outlined is false.
std::vector<SObject*> placeTileScene(TextDrawScene& scene, bool outlined) {
    const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
    const SceneTile tiles[] = {
        {"2", 0xFFEEE4DA, 0xFF776E65, 200, 600},
        {"64", 0xFFF65E3B, 0xFFF9F6F2, 1100, 600},
        {"512", 0xFFEDC850, 0xFFF9F6F2, 2000, 600},
        {"2048", 0xFFEDC22E, 0xFFF9F6F2, 2900, 600},
    };
    std::vector<SObject*> nodes;
    uint16_t id = 10;
    const uint16_t outlines = outlined ? 0 : kEditUseOutlines;
    for (const SceneTile& tile : tiles) {
        EditTextSpec spec;
        spec.flags = (spec.flags & ~outlines) | kEditHasLayout | kEditBorder;
        spec.fontId = fontId;
        spec.height = 280;
        spec.argb = tile.textColour;
        spec.align = 2;  // centre
        spec.text = tile.number;
        spec.bounds = {0, 800, 0, 800};
        SObject* node = scene.place(scene.defineEditText(id, spec), id, tile.x, tile.y);
        RichEdit* field = scene.field(node);
        field->setBackgroundColor(tile.background);
        field->setBorderColor(0xFFBBADA0);
        nodes.push_back(node);
        id++;
    }
    EditTextSpec score;
    score.flags &= ~outlines;
    score.fontId = fontId;
    score.height = 300;
    score.argb = 0xFF776E65;
    score.text = "123456";
    score.bounds = {0, 2400, 0, 480};
    nodes.push_back(scene.place(scene.defineEditText(id, score), id, 200, 60));
    return nodes;
}

// Bytes of the canvas that differ from the reference image by more than
// the tolerance.
size_t bytesOffTheReference(const TextDrawScene& scene, const char* name, int tolerance) {
    const RgbaImage image = imageOfCanvas(scene.canvas());
    EXPECT_TRUE(writePng(::testing::TempDir() + name, image));
    const std::string reference = std::string(TEXT_DRAW_REFERENCES) + "/" + name;
    if (std::getenv("TEXT_UPDATE_REFERENCES") != nullptr) {
        EXPECT_TRUE(writePng(reference, image));
    }
    RgbaImage expected;
    if (!readPng(reference, expected) || expected.width != image.width || expected.height != image.height) {
        ADD_FAILURE() << "no reference of that size: " << reference;
        return image.pixels.size();
    }
    size_t differing = 0;
    for (size_t i = 0; i < image.pixels.size(); i++)
        differing += std::abs(int(image.pixels[i]) - int(expected.pixels[i])) > tolerance ? 1 : 0;
    return differing;
}

// The scene with the fonts' outlines is integer and single-precision
// arithmetic only: tolerance 0. In the platform's font FreeType renders the
// glyphs: tolerance 1.
TEST_F(TextSceneImageTest, TilesAndScoreMatchTheReferenceImage) {
    struct Case {
        bool outlined;
        const char* reference;
        int tolerance;
    } const cases[] = {{true, "text-scene.png", 0}, {false, "device-text-scene.png", 1}};
    for (const Case& c : cases) {
        withDisplayList([&](CorePlayer& player, DisplayList& list) {
            TextDrawScene scene(player, list, 10, 200, 120);
            scene.defineFont(dejaVuSansTag(), kDejaVuFace);
            scene.paint(placeTileScene(scene, c.outlined), 0xFFFAF8EF);
            EXPECT_EQ(bytesOffTheReference(scene, c.reference, c.tolerance), 0u) << c.reference;
        });
    }
}

// The columns between the first and the last that hold ink darker than
// the background.
int32_t inkWidth(const TextDrawScene& scene) {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t x = 0; x < scene.canvas().width(); x++) {
        for (int32_t y = 0; y < scene.canvas().height(); y++) {
            if ((scene.pixel(x, y) & 0xFF) < 0x80) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(TextSceneImageTest, ADeviceFontFieldScaledByItsParentLaysItsTextOutAgain) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 240, 80);
        // On the stage: the field's matrix follows its node's.
        scene.movie()->attachDisplayList(&list, false);
        scene.defineFont(dejaVuSansTag(), kDejaVuFace);
        EditTextSpec spec;
        spec.flags &= ~kEditUseOutlines;
        spec.fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
        spec.height = 240;
        spec.argb = 0xFF000000;
        spec.text = "2048 tiles";
        spec.bounds = {0, 2400, 0, 600};
        SObject* node = scene.place(scene.defineEditText(10, spec), 10, 100, 100);
        RichEdit* field = scene.field(node);
        scene.paint({node});
        const int32_t width = inkWidth(scene);
        const int32_t ascent = field->lineMetrics(0).ascent();
        ASSERT_GT(width, 40);

        MATRIX moved;
        moved.setIdentity(MatrixForm::Float);
        moved.setValues(1, 0, 0, 1, 300, 200);
        node->setMatrix(moved);
        scene.paint({node});
        EXPECT_EQ(inkWidth(scene), width) << "moved only";
        EXPECT_EQ(field->lineMetrics(0).ascent(), ascent);

        MATRIX doubled;
        doubled.setIdentity(MatrixForm::Float);
        doubled.setValues(2, 0, 0, 2, 100, 100);
        node->setMatrix(doubled);
        scene.paint({node});
        // Laid out again at the doubled pixel size, whose whole pixels
        // differ a little from twice the old ones.
        EXPECT_NEAR(field->lineMetrics(0).ascent(), 2 * ascent, 1);
        EXPECT_NEAR(inkWidth(scene), 2 * width, 4);
    });
}

bool withinOneCoverageStep(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 0x10)
            return false;
    }
    return true;
}

TEST_F(TextSceneImageTest, ACutFieldShowsWhatTheWholeFieldShowsInsideItsView) {
    withDisplayList([](CorePlayer& player, DisplayList& list) {
        TextDrawScene scene(player, list, 10, 80, 32);
        scene.defineFont(dejaVuSansTag(), kDejaVuFace);
        const uint16_t fontId = scene.movie()->findFontCharacter(kDejaVuFace, 0, false)->id();
        // Curved glyphs cut on every side: scrolled 130 twips left, ending
        // past the right and with their descenders below the bottom. The
        // whole field stands where the scrolled text stands.
        EditTextSpec spec;
        spec.fontId = fontId;
        spec.height = 320;
        spec.text = "Quiz go 2048 @gypsy";
        spec.bounds = {0, 8000, 0, 800};
        RichEdit* whole = scene.field(scene.place(scene.defineEditText(10, spec), 10, 200 - 130, 100));
        scene.paint({whole->displayObject()});
        const int32_t width = scene.canvas().width();
        std::vector<uint32_t> reference;
        for (int32_t y = 0; y < scene.canvas().height(); y++) {
            for (int32_t x = 0; x < width; x++)
                reference.push_back(scene.pixel(x, y));
        }

        spec.bounds = {0, 1200, 0, 380};
        RichEdit* cut = scene.field(scene.place(scene.defineEditText(11, spec), 11, 200, 100));
        cut->setFlags(cut->flags() | RichEdit::kHorizontalScroll);
        cut->setScrollH(130);
        scene.paint({cut->displayObject()});
        // The view in pixels: the placement plus the 2-pixel gutter. Where
        // an outline is cut, the cut's rounding may move a pixel's coverage
        // by one of its 16 steps.
        const int32_t left = 12, right = 12 + 56, top = 7, bottom = 7 + 15;
        int32_t differing = 0;
        for (int32_t y = 0; y < scene.canvas().height(); y++) {
            for (int32_t x = 0; x < width; x++) {
                const bool inside = x >= left && x < right && y >= top && y < bottom;
                const uint32_t expected = inside ? reference[size_t(y * width + x)] : 0xFFFFFFFF;
                if (!withinOneCoverageStep(scene.pixel(x, y), expected))
                    differing++;
            }
        }
        EXPECT_EQ(differing, 0);
    });
}

}  // namespace
}  // namespace text_testing
