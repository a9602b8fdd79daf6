// A scene of stroked shapes drawn end to end (the SWF writer's bytes, the
// shape reader, the edge and stroke builders, the rasterizer at AA 4) and
// compared byte for byte with its reference image. Stroke outlines use
// integer, fixed-point and correctly rounded float arithmetic only, so the
// tolerance is 0. RENDER_UPDATE_REFERENCES=1 rewrites the image.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/parsing/ShapeParser.h"
#include "display/edges/ShapeEdges.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/ShapeDrawing.h"
#include "tests/display/support/StrokeSceneShapes.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

using namespace SwfGen;
using stroke_scene::growingStroke;
using stroke_scene::strokedShapes;

TEST(StrokeSceneTest, StrokedShapesMatchTheirReferenceImage) {
    RenderHost host;
    DrawnShapeContent content;
    PixelCanvas canvas(200, 140, kCanvasFormat8888);
    Rasterizer rasterizer(host);
    NodeEdges shapes(host), morph(host);
    ASSERT_TRUE(canvas.lock(nullptr, 0));
    rasterizer.setup(&canvas, nullptr, 4);
    rasterizer.resetEdges();
    rasterizer.beginPaint(0xFFFFFF, Rasterizer::kBackgroundSolid, nullptr, 0);
    std::vector<uint8_t> shapeBytes = strokedShapes();
    std::vector<uint8_t> morphBytes = growingStroke();
    for (NodeEdges* node : {&shapes, &morph}) {
        node->renderTarget = &rasterizer;
        bool isMorph = node == &morph;
        const std::vector<uint8_t>& bytes = isMorph ? morphBytes : shapeBytes;
        ShapeParser parser(content, bytes.data(), 0, int32_t(bytes.size()), identityMatrix());
        parser.withAlpha = true;
        parser.lineStyleForm = isMorph ? ShapeParser::kLineStyle : ShapeParser::kLineStyle2;
        parser.morphRatio = 32768;
        ASSERT_TRUE(isMorph ? buildMorphEdges(*node, parser) : buildShapeEdges(*node, parser, true, false));
        rasterizer.addShape(node->edges, node->colours);
    }
    rasterizer.finish();
    canvas.unlock(0);

    const std::string reference = std::string(TILERUNNER_STROKE_REFERENCES) + "/strokes-aa4.png";
    EXPECT_EQ(bytesOffReference(imageOfCanvas(canvas), reference, 0), std::optional<size_t>(0)) << reference;
}

}  // namespace
