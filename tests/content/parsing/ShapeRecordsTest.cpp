#include <gtest/gtest.h>

#include <vector>

#include "content/parsing/ShapeParser.h"
#include "display/geometry/Curve.h"
#include "render/software/RColor.h"
#include "render/software/Scale9Transform.h"
#include "tests/content/parsing/ShapeTestSupport.h"

namespace {

using namespace SwfGen;

struct RecordReader {
    RecordReader(std::vector<uint8_t> data, const MATRIX& matrix)
        : bytes(std::move(data)), parser(content, bytes.data(), 0, int32_t(bytes.size()), matrix) {}

    TestShapeContent content;
    std::vector<uint8_t> bytes;
    ShapeParser parser;
};

void expectPoint(SPOINT p, int32_t x, int32_t y) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

TEST(ShapeRecordsTest, EdgesAreAccumulatedAndTransformed) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF000000), FillStyle::solid(0xFFFFFFFF)}, false);
    writeLineStyles(b, {LineStyle{}}, LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(b, 2, 1);
    w.styleChange({.moveTo = SPOINT{100, 50}, .fill0 = 2, .line = 1});
    w.line(30, 40);
    w.line(0, -10);
    w.line(5, 0);
    w.curve(10, 0, 0, 10);
    w.end();
    RecordReader r(b.bytes(), fixedMatrix(2 << 16, 0, 0, 2 << 16, 10, 20));
    ASSERT_EQ(r.parser.readStyles(), 1);

    SCURVE edge;
    EXPECT_EQ(r.parser.readShapeRecord(edge),
              ShapeParser::kMoveTo | ShapeParser::kFill0 | ShapeParser::kLine);
    expectPoint(r.parser.currentPoint(), 100, 50);
    expectPoint(r.parser.currentDevicePoint(), 210, 120);
    EXPECT_EQ(r.parser.currentFill0(), 2);
    EXPECT_EQ(r.parser.currentFill1(), 0);
    EXPECT_EQ(r.parser.currentLine(), 1);

    struct Expected {
        SPOINT start, control, end;
        bool line;
    };
    const Expected edges[] = {
        {{210, 120}, {240, 160}, {270, 200}, true},  // general line
        {{270, 200}, {270, 190}, {270, 180}, true},  // vertical
        {{270, 180}, {275, 180}, {280, 180}, true},  // horizontal
        {{280, 180}, {300, 180}, {300, 200}, false},
    };
    for (const Expected& e : edges) {
        ASSERT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEdge);
        expectPoint(edge.anchor1, e.start.x, e.start.y);
        expectPoint(edge.control, e.control.x, e.control.y);
        expectPoint(edge.anchor2, e.end.x, e.end.y);
        EXPECT_EQ(bool(edge.isLine), e.line);
    }
    EXPECT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEndOfShape);
    EXPECT_FALSE(r.parser.stream.overrun);
}

// Under a scale-9 grid the points go through the grid's regions, not the
// parser's matrix, and a 40-twip line stays 40 twips wide.
TEST(ShapeRecordsTest, ScaleNineGridMapsEveryPointByItsRegion) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF000000)}, false);
    LineStyle fortyTwips;
    fortyTwips.width = 40;
    writeLineStyles(b, {fortyTwips}, LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(b, 1, 1);
    w.styleChange({.moveTo = SPOINT{5, 50}, .fill0 = 1, .line = 1});
    w.line(90, 0);
    w.curve(-45, 20, -45, -20);
    w.end();
    MATRIX doubleWidth = fixedMatrix(2 << 16, 0, 0, kFixedOne, 0, 0);
    Scale9Transform grid;
    Scale9Transform::init(grid, MatrixForm::Fixed, identityMatrix());
    ASSERT_TRUE(Scale9Transform::build(grid, doubleWidth, {10, 90, 10, 90}, {0, 100, 0, 100}));
    RecordReader r(b.bytes(), doubleWidth);
    r.parser.setScale9(&grid);
    ASSERT_EQ(r.parser.readStyles(), 1);
    EXPECT_EQ(r.parser.line(1).width, 40);

    SCURVE edge;
    r.parser.readShapeRecord(edge);
    expectPoint(r.parser.currentDevicePoint(), 5, 50);
    ASSERT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEdge);
    expectPoint(edge.anchor1, 5, 50);
    expectPoint(edge.anchor2, 195, 50);  // 95 lies right of the grid: 10 twips from the edge
    ASSERT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEdge);
    expectPoint(edge.control, 100, 70);  // (50, 70): the centre stretches
    expectPoint(edge.anchor2, 5, 50);
}

TEST(ShapeRecordsTest, StyleIndicesPastTheArraysAreClearedAndReportedUnlessLenient) {
    for (bool lenient : {false, true}) {
        SwfBuffer b;
        writeFillStyles(b, std::vector<FillStyle>(3, FillStyle::solid(0xFF000000)), false);
        writeLineStyles(b, {}, LineStyleRecord::LineStyle, false);
        ShapeRecordWriter w(b, 3, 1);
        w.styleChange({.fill0 = 5, .fill1 = 3, .line = 1});
        w.end();
        RecordReader r(b.bytes(), identityMatrix());
        r.parser.lenient = lenient;
        ASSERT_EQ(r.parser.readStyles(), 1);
        SCURVE edge;
        r.parser.readShapeRecord(edge);
        EXPECT_EQ(r.parser.currentFill0(), 0);
        EXPECT_EQ(r.parser.currentFill1(), 3);
        EXPECT_EQ(r.parser.currentLine(), 0);
        EXPECT_EQ(bool(r.parser.stream.overrun), !lenient);
    }
}

TEST(ShapeRecordsTest, NewStylesAreNumberedAfterTheEarlierArraysAndNameTheNewArrays) {
    SwfBuffer b;
    writeFillStyles(b, {FillStyle::solid(0xFF000001), FillStyle::solid(0xFF000002)}, false);
    writeLineStyles(b, {LineStyle{}}, LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(b, 2, 1);
    w.newStyles(
        {.fill1 = 1},
        [](SwfBuffer& out) {
            writeFillStyles(out, {FillStyle::solid(0xFF000003)}, false);
            writeLineStyles(out, {}, LineStyleRecord::LineStyle, false);
        },
        1, 0);
    w.line(20, 0);
    w.end();
    RecordReader r(b.bytes(), identityMatrix());
    ASSERT_EQ(r.parser.readStyles(), 1);
    SCURVE edge;
    EXPECT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kNewStyles | ShapeParser::kFill1);
    EXPECT_EQ(r.parser.styleBase(), 3);
    EXPECT_EQ(r.parser.fillCount(), 1);
    EXPECT_EQ(r.parser.currentFill1(), 1);
    EXPECT_EQ(r.parser.fill(1)->orderKey, 4u);
    EXPECT_EQ(r.parser.fill(1)->colour.toArgb(), 0xFF000003u);
    EXPECT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEdge);
    expectPoint(edge.anchor2, 20, 0);
    EXPECT_EQ(r.parser.readShapeRecord(edge), ShapeParser::kEndOfShape);
    int chained = 0;
    for (RColor* fill = r.parser.fillChain; fill; fill = fill->chainNext) {
        chained++;
    }
    EXPECT_EQ(chained, 4);
    EXPECT_FALSE(r.parser.stream.overrun);
}

TEST(ShapeRecordsTest, TruncatedRecordsEndTheShapeWithTheFlag) {
    SwfBuffer b;
    writeFillStyles(b, {}, false);
    writeLineStyles(b, {}, LineStyleRecord::LineStyle, false);
    ShapeRecordWriter w(b, 0, 0);
    w.styleChange({.moveTo = SPOINT{5000, 5000}});
    std::vector<uint8_t> bytes = b.bytes();
    bytes.resize(bytes.size() - 2);
    RecordReader r(bytes, identityMatrix());
    ASSERT_EQ(r.parser.readStyles(), 1);
    SCURVE edge;
    int result = r.parser.readShapeRecord(edge);
    while (result != ShapeParser::kEndOfShape) {
        result = r.parser.readShapeRecord(edge);
    }
    r.parser.stream.returnUnusedBitBytes();
    EXPECT_TRUE(r.parser.stream.overrun);
}

}  // namespace
