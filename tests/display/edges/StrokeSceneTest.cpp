// A scene of stroked shapes drawn end to end (the SWF writer's bytes, the
// shape reader, the edge and stroke builders, the rasterizer at AA 4) and
// compared byte for byte with its reference image. Stroke outlines use
// integer, fixed-point and correctly rounded float arithmetic only, so the
// tolerance is 0. RENDER_UPDATE_REFERENCES=1 rewrites the image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/parsing/ShapeParser.h"
#include "display/edges/ShapeEdges.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/display/support/ShapeDrawing.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

using namespace SwfGen;

LineStyle sceneLine(uint16_t width, uint32_t argb, uint16_t flags, uint16_t miter = 0) {
    return LineStyle{width, argb, flags, miter, {}};
}

// Every join and cap, a hairline, a hinted line and a closed mitered
// triangle: sub-pixels at AA 4 (the matrix is the identity).
std::vector<uint8_t> strokedShapes() {
    constexpr uint16_t kNone = 0x40 | 0x100, kSquare = 0x80 | 0x200, kBevel = 0x10, kMiter = 0x20;
    SwfBuffer b;
    writeFillStyles(b, {}, true);
    writeLineStyles(b,
                    {sceneLine(40, 0xFFD02020, 0), sceneLine(40, 0xFF20A040, kBevel | kNone),
                     sceneLine(40, 0xFF2040D0, kMiter | kSquare, 768), sceneLine(0, 0xFF000000, 0),
                     sceneLine(24, 0xC0802080, kMiter, 512), sceneLine(12, 0xFFE08000, 0x01 | kNone)},
                    LineStyleRecord::LineStyle2, true);
    ShapeRecordWriter w(b, 0, 3);
    for (uint32_t line = 1; line <= 3; line++) {
        w.styleChange({.moveTo = SPOINT{60, int32_t(40 + (line - 1) * 150)}, .line = line});
        w.line(120, 120);
        w.line(120, -120);
        w.line(60, 100);
        w.curve(60, 20, 60, -100);
    }
    w.styleChange({.moveTo = SPOINT{600, 40}, .line = 4});
    w.curve(80, 0, 80, 80);  // deltas: the anchor is relative to the control
    w.line(-150, 10);
    w.styleChange({.moveTo = SPOINT{600, 300}, .line = 5});
    w.line(160, 0);
    w.line(-80, 140);
    w.line(-80, -140);
    w.styleChange({.moveTo = SPOINT{570, 240}, .line = 6});
    w.line(0, 280);
    w.end();
    return b.bytes();
}

// A curve whose stroke grows from 16 to 64 units, drawn at half way.
std::vector<uint8_t> growingStroke() {
    SwfBuffer styles;
    writeMorphFillStyles(styles, {});
    writeMorphLineStyles(styles, {MorphLineStyle{16, 64, 0xFF008080, 0xFF008080, 0, 0, {}}},
                         LineStyleRecord::LineStyle);
    ShapeRecordWriter start(styles, 0, 1);
    start.styleChange({.moveTo = SPOINT{60, 500}, .line = 1});
    start.curve(240, -60, 240, 0);
    start.end();
    SwfBuffer end;
    ShapeRecordWriter endRecords(end, 0, 0);
    endRecords.styleChange({.moveTo = SPOINT{60, 520}});
    endRecords.curve(240, -120, 240, 0);
    endRecords.end();
    SwfBuffer all;
    all.ui32(uint32_t(styles.size()));
    all.append(styles);
    all.append(end);
    return all.bytes();
}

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

    RgbaImage image = imageOfCanvas(canvas);
    const std::string reference = std::string(TILERUNNER_STROKE_REFERENCES) + "/strokes-aa4.png";
    if (std::getenv("RENDER_UPDATE_REFERENCES")) {
        ASSERT_TRUE(writePng(reference, image));
    }
    RgbaImage expected;
    ASSERT_TRUE(readPng(reference, expected)) << reference;
    ASSERT_EQ(expected.width, image.width);
    EXPECT_EQ(expected.pixels, image.pixels);
}

}  // namespace
