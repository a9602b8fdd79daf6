// The stroke scene through the GPU renderer (the shape readers, the
// builder, the tessellation and stroke geometry, the programs on Mesa) at
// anti-alias scale 4: held to its own reference image within 2 per
// channel, and near the software renderer's. The target draws with four
// samples a pixel (Mesa's most), so an edge pixel's coverage comes in
// quarters where the software renderer's comes in sixteenths: edge pixels
// may differ by up to 32, and under 5% (not 1%) of the pixels differ from
// it by more than 16.
// RENDER_UPDATE_REFERENCES=1 rewrites the GPU reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/gpu/context/GLGPUDisplayContext.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/shape/GpuShapeRecords.h"
#include "tests/content/parsing/ShapeTestSupport.h"
#include "tests/display/support/StrokeSceneShapes.h"
#include "tests/render/gpu/support/GLContextFixture.h"
#include "tests/render/gpu/support/OffscreenTestTarget.h"
#include "tests/render/software/support/PngFile.h"

namespace {

constexpr int32_t kSceneSize = 200;
constexpr int32_t kSceneAntialias = 4;
constexpr int32_t kFourSamples = 2;

class GpuStrokeSceneTest : public GLContextFixture<GLGPUDisplayContext> {};

TEST_F(GpuStrokeSceneTest, StrokedShapesMatchTheirReferenceAndStayNearTheSoftwareOne) {
    makeContext(kSceneSize, kSceneSize);
    GLRenderInterface ri(*context);
    ASSERT_TRUE(ri.setupTextureFormats());
    OffscreenTestTarget target(*context, kSceneSize, kFourSamples);
    ri.setAntialiasScale(kSceneAntialias);

    TestShapeContent content;
    const std::vector<uint8_t> shapeBytes = stroke_scene::strokedShapes();
    const std::vector<uint8_t> morphBytes = stroke_scene::growingStroke();
    SwfStreamParser shapeStream, morphStream;
    shapeStream.attach(shapeBytes.data(), 0, int32_t(shapeBytes.size()));
    morphStream.attach(morphBytes.data(), 0, int32_t(morphBytes.size()));
    ShapeParseContext shapeContext(shapeStream, content), morphContext(morphStream, content);
    shapeContext.withAlpha = morphContext.withAlpha = true;
    std::unique_ptr<GPUShapeList> shapes = parseGpuShape(ri.shapeBuilder(), shapeContext, true, 0);
    std::unique_ptr<GPUMorphShapeList> morph =
        parseGpuMorphShape(ri.morphShapeBuilder(), morphContext, false, 0);
    ASSERT_NE(shapes, nullptr);
    ASSERT_NE(morph, nullptr);

    const SRECT whole{0, kSceneSize, 0, kSceneSize};
    ASSERT_TRUE(ri.beginStagePass(target, &whole, 1, 0xFFFFFFFF));
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Fixed);
    shapes->draw(ri, state, nullptr);
    morph->draw(ri, state, nullptr, 0.5f);
    ri.endPass();

    const std::vector<uint8_t> pixels = target.resolvedPixels();
    const RgbaImage drawnImage{kSceneSize, kSceneSize, pixels};
    const std::string own = std::string(TILERUNNER_GPU_REFERENCES) + "/strokes-gpu-aa4.png";
    if (std::getenv("RENDER_UPDATE_REFERENCES")) {
        ASSERT_TRUE(writePng(own, drawnImage));
    }
    RgbaImage ownReference;
    ASSERT_TRUE(readPng(own, ownReference)) << own;
    ASSERT_EQ(ownReference.pixels.size(), pixels.size());
    int32_t beyondTwo = 0;
    for (size_t at = 0; at < pixels.size(); ++at)
        beyondTwo += std::abs(int(pixels[at]) - int(ownReference.pixels[at])) > 2;
    EXPECT_EQ(beyondTwo, 0);

    RgbaImage expected;
    const std::string reference = std::string(TILERUNNER_STROKE_REFERENCES) + "/strokes-aa4.png";
    ASSERT_TRUE(readPng(reference, expected)) << reference;
    ASSERT_LE(expected.width, kSceneSize);
    ASSERT_LE(expected.height, kSceneSize);
    int32_t differing = 0;
    for (int32_t y = 0; y < expected.height; ++y) {
        for (int32_t x = 0; x < expected.width; ++x) {
            const uint8_t* drawn = &pixels[size_t(y * kSceneSize + x) * 4];
            const uint8_t* want = &expected.pixels[size_t(y * expected.width + x) * 4];
            int largest = 0;
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(int(drawn[c]) - int(want[c])));
            differing += largest > 16;
        }
    }
    EXPECT_LT(double(differing) / double(expected.width * expected.height), 0.05) << differing << " pixels";
}

}  // namespace
