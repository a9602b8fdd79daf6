// Draws hand-made edge lists (solid and gradient fills, both fill rules)
// at every anti-aliasing factor into a 32-bit canvas and writes each as a
// PNG file, headless: into $RENDER_PNG_DIR when set, else the test's
// temporary folder. The float paths (AA 8 and 16) and linear light go
// through libm, so they are checked against images of our own build with a
// tolerance of 1 per channel; RENDER_UPDATE_REFERENCES=1 rewrites those.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/geometry/Matrix.h"
#include "render/software/GradientRamp.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/GradientStops.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

constexpr int32_t kImageWidth = 96;
constexpr int32_t kImageHeight = 64;

struct ImageScene {
    RColor star, ring, glass;
    EdgeList starEdges, ringEdges, glassEdges;

    ImageScene(int aa, EdgeRule rule) {
        MATRIX identity;
        identity.setIdentity(MatrixForm::Fixed);
        GradientDescription stops = gradientStops({{0, 0xFFFFD020}, {100, 0xFFE03010}, {255, 0xFF401060}});
        star.setGradient(nullptr, false, 0, 0, identity, stops);
        // The radial gradient's unit circle: 32 pixels around (48, 32).
        star.gradientInverse().setFixedScale(512 << 16, 512 << 16);
        star.gradientInverse().tx = -48 << 17;
        star.gradientInverse().ty = -32 << 17;
        ring.setGradient(nullptr, true, kSpreadReflect << kSpreadShift | kInterpolationLinearRgb, 0, identity,
                         stops);
        ring.gradientInverse().setFixedScale(900 << 16, 900 << 16);  // a period of 36 pixels
        ring.gradientInverse().c.fixed = 450 << 16;
        glass.setSolid(nullptr, 20, 160, 240, 150);
        auto s = [aa](double v) { return int32_t(v * aa); };
        // A five-pointed star drawn in one stroke crosses itself: the rule
        // decides whether its centre is filled.
        const double points[5][2] = {{48, 4}, {64, 58}, {18, 24}, {78, 24}, {32, 58}};
        for (int i = 0; i < 5; i++) {
            const double* p = points[i];
            const double* q = points[(i + 1) % 5];
            starEdges.addLine({s(p[0]), s(p[1])}, {s(q[0]), s(q[1])}, &star, rule);
        }
        ringEdges.addCurve({s(4), s(32)}, {s(4), s(4)}, {s(24), s(4)}, &ring, rule);
        ringEdges.addCurve({s(24), s(4)}, {s(44), s(4)}, {s(44), s(32)}, &ring, rule);
        ringEdges.addCurve({s(44), s(32)}, {s(44), s(60)}, {s(24), s(60)}, &ring, rule);
        ringEdges.addCurve({s(24), s(60)}, {s(4), s(60)}, {s(4), s(32)}, &ring, rule);
        ringEdges.addRect(s(16.5), s(31.25), s(20.75), s(43.5), &ring, rule);
        glassEdges.addCurve({s(56), s(40)}, {s(92), s(30)}, {s(90), s(62)}, &glass, rule);
        glassEdges.addLine({s(90), s(62)}, {s(56), s(40)}, &glass, rule);
    }

    std::vector<SceneShape> shapes() {
        return {{starEdges.head(), &star}, {ringEdges.head(), &ring}, {glassEdges.head(), &glass}};
    }
};

std::string outputFolder() {
    const char* folder = std::getenv("RENDER_PNG_DIR");
    return folder && *folder ? std::string(folder) + "/" : ::testing::TempDir();
}

RgbaImage renderImage(int aa, EdgeRule rule, bool linearLight) {
    RenderHost host;
    PixelCanvas canvas(kImageWidth, kImageHeight, kCanvasFormat8888);
    ImageScene scene(aa, rule);
    renderScene(host, canvas, scene.shapes(),
                {.aa = aa, .backgroundRgb = 0xF4F0E8, .linearLight = linearLight});
    return imageOfCanvas(canvas);
}

std::string imageName(int aa, EdgeRule rule, bool linearLight) {
    return std::string("shapes-aa") + std::to_string(aa) + (rule == kRuleEvenOdd ? "-evenodd" : "-nonzero") +
           (linearLight ? "-linear" : "") + ".png";
}

TEST(RenderImagesTest, WritesEveryFactorAndRuleAsPng) {
    for (int aa : {1, 2, 4, 8, 16}) {
        for (EdgeRule rule : {kRuleEvenOdd, kRuleWinding}) {
            RgbaImage image = renderImage(aa, rule, false);
            std::string path = outputFolder() + imageName(aa, rule, false);
            ASSERT_TRUE(writePng(path, image)) << path;
            RgbaImage back;
            ASSERT_TRUE(readPng(path, back));
            EXPECT_EQ(back.pixels, image.pixels);
        }
    }
}

TEST(RenderImagesTest, StarCentreFollowsTheFillRule) {
    RgbaImage evenOdd = renderImage(4, kRuleEvenOdd, false);
    RgbaImage nonZero = renderImage(4, kRuleWinding, false);
    size_t centre = (size_t(33) * kImageWidth + 48) * 4;
    EXPECT_EQ(evenOdd.pixels[centre], 0xF4);  // the background shows through
    EXPECT_NE(nonZero.pixels[centre], 0xF4);
}

TEST(RenderImagesTest, FloatPathsAndLinearLightMatchTheirReferences) {
    bool update = std::getenv("RENDER_UPDATE_REFERENCES") != nullptr;
    for (int aa : {8, 16}) {
        for (bool linearLight : {false, true}) {
            RgbaImage image = renderImage(aa, kRuleWinding, linearLight);
            std::string reference =
                std::string(TILERUNNER_RENDER_REFERENCES) + "/" + imageName(aa, kRuleWinding, linearLight);
            if (update) {
                ASSERT_TRUE(writePng(reference, image));
            }
            RgbaImage expected;
            ASSERT_TRUE(readPng(reference, expected)) << reference;
            ASSERT_EQ(expected.pixels.size(), image.pixels.size());
            int worst = 0;
            for (size_t i = 0; i < image.pixels.size(); i++) {
                worst = std::max(worst, std::abs(int(image.pixels[i]) - int(expected.pixels[i])));
            }
            EXPECT_LE(worst, 1) << reference;
        }
    }
}

TEST(RenderImagesTest, LinearLightBrightensHalfCoveredEdges) {
    RenderHost host;
    for (bool linearLight : {false, true}) {
        PixelCanvas canvas(2, 1, kCanvasFormat8888);
        RColor white;
        white.setSolid(nullptr, 255, 255, 255, 255);
        EdgeList edges;
        edges.addRect(0, 8, 0, 16, &white, kRuleEvenOdd);  // half of pixel 0 at AA 16
        renderScene(host, canvas, {{edges.head(), &white}},
                    {.aa = 16, .backgroundRgb = 0, .linearLight = linearLight});
        uint32_t grey = canvas.pixel32(0, 0) & 255;
        if (linearLight) {
            EXPECT_GT(grey, 128u);
        } else {
            EXPECT_EQ(grey, 127u);
        }
    }
}

}  // namespace
