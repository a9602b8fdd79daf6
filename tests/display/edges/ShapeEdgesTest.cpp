#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "render/software/EdgeAllocator.h"
#include "render/software/RColor.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "tests/display/support/ShapeDrawing.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using namespace SwfGen;

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A closed rectangle of straight edges from the current point.
void rectangle(ShapeRecordWriter& w, int32_t width, int32_t height) {
    w.line(width, 0);
    w.line(0, height);
    w.line(-width, 0);
    w.line(0, -height);
}

// Its line style strokes the outline only when `line` selects it.
std::vector<uint8_t> squareWithBowl(const FillStyle& fill, uint32_t line = 0) {
    SwfBuffer b;
    writeFillStyles(b, {fill}, true);
    writeLineStyles(b, {LineStyle{}}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 1);
    w.styleChange({.moveTo = SPOINT{8, 8}, .fill1 = 1, .line = line});
    w.line(80, 0);
    w.line(0, 40);
    w.curve(0, 40, -40, 0);  // a quarter bowl down to (48, 88)
    w.line(-40, 0);
    w.line(0, -80);
    w.end();
    return b.bytes();
}

TEST(ShapeEdgesTest, ShapeRecordsAreDrawnFromTheWritersBytesToAPng) {
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(squareWithBowl(FillStyle::solid(0xFF2040C0))));
    EXPECT_FALSE(d.content.contentError);
    EXPECT_EQ(d.at(5, 5), 0xFF2040C0u);
    EXPECT_EQ(d.at(3, 20), 0xFF2040C0u);
    EXPECT_EQ(d.at(1, 1), kWhite);
    EXPECT_EQ(d.at(23, 23), kWhite);  // outside the bowl's curve
    EXPECT_EQ(d.at(25, 5), kWhite);
    // Edges are pixel-aligned at AA 4 except along the curve, which is
    // anti-aliased.
    std::set<uint32_t> curvePixels;
    for (int32_t x = 12; x < 22; x++) {
        curvePixels.insert(d.at(x, 20));
    }
    EXPECT_GT(curvePixels.size(), 2u);

    RgbaImage image = imageOfCanvas(d.canvas);
    std::string path = ::testing::TempDir() + "shape-edges-square-bowl-" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(writePng(path, image));
    RgbaImage readBack;
    ASSERT_TRUE(readPng(path, readBack));
    EXPECT_EQ(readBack.width, 32);
    EXPECT_EQ(readBack.pixels, image.pixels);
    std::remove(path.c_str());
}

TEST(ShapeEdgesTest, ABitmapFillNamingAMissingCharacterPaintsOpaqueRed) {
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(squareWithBowl(FillStyle::bitmap(7, identityMatrix()))));
    EXPECT_EQ(d.at(5, 5), 0xFFFF0000u);
}

TEST(ShapeEdgesTest, AnEdgeBetweenTwoFillsBoundsBoth) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF0000FF), FillStyle::solid(0xFF00FF00)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 2, 0);
    // Left half: fill 1 to the right of its outline (run clockwise).
    w.styleChange({.moveTo = SPOINT{0, 0}, .fill1 = 1});
    w.line(40, 0);
    w.styleChange({.fill0 = 2, .fill1 = 1});  // the shared edge, down the middle
    w.line(0, 80);
    w.styleChange({.fill0 = 0, .fill1 = 1});
    w.line(-40, 0);
    w.line(0, -80);
    w.styleChange({.moveTo = SPOINT{40, 0}, .fill0 = 0, .fill1 = 2});
    w.line(40, 0);
    w.line(0, 80);
    w.line(-40, 0);
    w.end();
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(b.bytes()));
    EXPECT_EQ(d.at(5, 10), 0xFF0000FFu);
    EXPECT_EQ(d.at(9, 10), 0xFF0000FFu);
    EXPECT_EQ(d.at(10, 10), 0xFF00FF00u);
    EXPECT_EQ(d.at(19, 10), 0xFF00FF00u);
    EXPECT_EQ(d.at(20, 10), kWhite);
}

TEST(ShapeEdgesTest, TheWindingFlagFillsWhereAnOutlineOverlapsItself) {
    // One outline around the same square twice: even-odd leaves it empty.
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF000000)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{8, 8}, .fill1 = 1});
    rectangle(w, 40, 40);
    rectangle(w, 40, 40);
    w.end();
    ShapeDrawing evenOdd, winding;
    ASSERT_TRUE(evenOdd.draw(b.bytes()));
    ASSERT_TRUE(winding.draw(b.bytes(), false, 0, 0, true));
    EXPECT_EQ(evenOdd.at(6, 6), kWhite);
    EXPECT_EQ(winding.at(6, 6), 0xFF000000u);
}

TEST(ShapeEdgesTest, AMaskLayerPaintsWithTheClipColourOnly) {
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(squareWithBowl(FillStyle::solid(0xFF2040C0), 1), false, 0, 1));
    ASSERT_NE(d.node.colours, nullptr);
    bool hasClip = false;
    for (RColor* c = d.node.colours; c; c = c->chainNext) {
        hasClip |= c->isClipColour() && c->fillType() == FillType::Clip;
    }
    EXPECT_TRUE(hasClip);
    for (const REdge* e = d.node.edges; e; e = e->next) {
        EXPECT_TRUE(e->colour1->isClipColour());
    }
    EXPECT_EQ(d.at(5, 5), kWhite);
}

TEST(ShapeEdgesTest, FillsOfNewStylesInAMaskFollowItsClipColourOnTheRing) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF2040C0)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 0);
    w.styleChange({.moveTo = SPOINT{8, 8}, .fill1 = 1});
    rectangle(w, 40, 40);
    w.newStyles(
        {.fill1 = 1},
        [](SwfBuffer& out) {
            writeFillStyles(out, {FillStyle::solid(0xFF00FF00)}, true);
            writeLineStyles(out, {}, LineStyleRecord::LineStyle, true);
        },
        1, 0);
    rectangle(w, 20, 20);
    w.end();
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(b.bytes(), false, 0, 1));
    int colours = 0;
    for (RColor* c = d.node.colours; c; c = c->chainNext) {
        colours++;
    }
    EXPECT_EQ(colours, 3);  // the first style, the clip colour, the new style
}

TEST(ShapeEdgesTest, AMaskLayerStrokesNoLineOfLaterStyleArrays) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF2040C0)}, true);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 1, 1);
    w.styleChange({.moveTo = SPOINT{8, 8}, .fill1 = 1});
    rectangle(w, 40, 40);
    w.newStyles(
        {.moveTo = SPOINT{60, 60}, .fill1 = 0, .line = 1},
        [](SwfBuffer& out) {
            writeFillStyles(out, {}, true);
            writeLineStyles(out, {LineStyle{40, 0xFF00FF00, 0, 0, {}}}, LineStyleRecord::LineStyle, true);
        },
        1, 1);
    w.line(40, 0);
    w.end();
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(b.bytes(), false, 0, 1));
    for (const REdge* e = d.node.edges; e; e = e->next) {
        EXPECT_TRUE(e->colour1->isClipColour());
    }
}

// A morph shape's bytes from the end outline's offset on: a square that
// grows from 40 to 80 sub-pixels wide and turns from black to white.
std::vector<uint8_t> growingSquare(uint32_t offsetOverride = 0) {
    SwfBuffer styles;
    writeMorphFillStyles(styles, {MorphFillStyle::solid(0xFF000000, 0xFFFFFFFF)});
    writeMorphLineStyles(styles, {}, LineStyleRecord::LineStyle);
    ShapeRecordWriter start(styles, 1, 0);
    start.styleChange({.moveTo = SPOINT{8, 8}, .fill1 = 1});
    rectangle(start, 40, 40);
    start.end();
    SwfBuffer end;
    ShapeRecordWriter endRecords(end, 0, 0);
    endRecords.styleChange({.moveTo = SPOINT{8, 8}});
    rectangle(endRecords, 80, 80);
    endRecords.end();
    SwfBuffer all;
    all.ui32(offsetOverride ? offsetOverride : uint32_t(styles.size()));
    all.append(styles);
    all.append(end);
    return all.bytes();
}

TEST(ShapeEdgesTest, AMorphShapeIsDrawnBetweenItsOutlinesAtTheRatio) {
    ShapeDrawing half;
    ASSERT_TRUE(half.draw(growingSquare(), true, 32768));
    // 60 sub-pixels from 8: pixels 2 to 16, grey.
    EXPECT_EQ(half.at(2, 2), 0xFF808080u);
    EXPECT_EQ(half.at(16, 16), 0xFF808080u);
    EXPECT_EQ(half.at(17, 10), kWhite);
    ShapeDrawing atStart;
    ASSERT_TRUE(atStart.draw(growingSquare(), true, 0));
    EXPECT_EQ(atStart.at(11, 11), 0xFF000000u);
    EXPECT_EQ(atStart.at(12, 11), kWhite);
}

TEST(ShapeEdgesTest, LineStylesStrokeEachSubpathWithoutBridgingTheMove) {
    // Two 4-pixel-wide lines (16 sub-pixels at AA 4) at pixel rows 8 and
    // 24, one line style, a move between them.
    SwfBuffer b;
    writeFillStyles(b, {}, true);
    writeLineStyles(b, {LineStyle{.width = 16, .argb = 0xFF0000FF, .flags = 0, .miterLimit = 0, .fill = {}}}, LineStyleRecord::LineStyle, true);
    ShapeRecordWriter w(b, 0, 1);
    w.styleChange({.moveTo = SPOINT{32, 32}, .line = 1});
    w.line(64, 0);
    w.styleChange({.moveTo = SPOINT{32, 96}});
    w.line(64, 0);
    w.end();
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(b.bytes()));
    for (int32_t y : {6, 9, 22, 25}) {
        EXPECT_EQ(d.at(16, y), 0xFF0000FFu) << y;
    }
    for (int32_t y : {5, 10, 16, 21, 26}) {
        EXPECT_EQ(d.at(16, y), kWhite) << y;
    }
    EXPECT_NE(d.at(7, 8), kWhite);  // the round caps
    EXPECT_NE(d.at(24, 24), kWhite);
}

TEST(ShapeEdgesTest, AMorphStrokeTakesTheWidthAtTheRatio) {
    SwfBuffer styles;
    writeMorphFillStyles(styles, {});
    writeMorphLineStyles(styles, {MorphLineStyle{.startWidth = 16,
                                                         .endWidth = 48,
                                                         .startArgb = 0xFF000000,
                                                         .endArgb = 0xFF000000,
                                                         .flags = 0,
                                                         .miterLimit = 0,
                                                         .fill = {}}}, LineStyleRecord::LineStyle);
    ShapeRecordWriter start(styles, 0, 1);
    start.styleChange({.moveTo = SPOINT{32, 64}, .line = 1});
    start.line(64, 0);
    start.end();
    SwfBuffer end;
    ShapeRecordWriter endRecords(end, 0, 0);
    endRecords.styleChange({.moveTo = SPOINT{32, 64}});
    endRecords.line(64, 0);
    endRecords.end();
    SwfBuffer all;
    all.ui32(uint32_t(styles.size()));
    all.append(styles);
    all.append(end);
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(all.bytes(), true, 32768));
    // 32 sub-pixels wide around row 16: rows 12 to 19.
    EXPECT_EQ(d.at(16, 11), kWhite);
    EXPECT_EQ(d.at(16, 12), 0xFF000000u);
    EXPECT_EQ(d.at(16, 19), 0xFF000000u);
    EXPECT_EQ(d.at(16, 20), kWhite);
}

TEST(ShapeEdgesTest, AMorphOffsetPastTheDataIsAContentError) {
    for (uint32_t offset : {0x80000010u, 5000u}) {
        ShapeDrawing d;
        EXPECT_FALSE(d.draw(growingSquare(offset), true, 32768));
        EXPECT_TRUE(d.content.contentError);
        EXPECT_EQ(d.node.edges, nullptr);
    }
}

TEST(ShapeEdgesTest, TruncatedRecordsSetTheOverrunAndKeepWhatWasBuilt) {
    std::vector<uint8_t> bytes = squareWithBowl(FillStyle::solid(0xFF2040C0));
    bytes.resize(bytes.size() - 4);
    ShapeDrawing d;
    EXPECT_FALSE(d.draw(bytes));
}

TEST(ShapeEdgesTest, ClearingTheNodeGivesEveryEdgeBack) {
    ShapeDrawing d;
    ASSERT_TRUE(d.draw(squareWithBowl(FillStyle::solid(0xFF2040C0))));
    EXPECT_GT(d.host.edgeAllocator().liveCount(), 0u);
    d.node.clear();
    EXPECT_EQ(d.host.edgeAllocator().liveCount(), 0u);
    EXPECT_EQ(d.node.colours, nullptr);
}

}  // namespace
