// The content and the shape bytes the shape reader's tests parse.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "content/ShapeContent.h"
#include "tests/content/support/SwfShapeWriter.h"

class TestShapeContent final : public ShapeContent {
public:
    int32_t swfVersion() const override { return version; }
    void setContentError() override { contentError = true; }
    bool isBitmapCharacter(uint16_t id) const override { return bitmaps.count(id) != 0; }

    int32_t version = 23;
    bool contentError = false;
    std::set<uint16_t> bitmaps;
};

// Style arrays followed by an empty shape.
inline std::vector<uint8_t> stylesThenEnd(const std::vector<SwfGen::FillStyle>& fills,
                                          const std::vector<SwfGen::LineStyle>& lines,
                                          SwfGen::LineStyleRecord record = SwfGen::LineStyleRecord::LineStyle,
                                          bool withAlpha = false) {
    SwfGen::SwfBuffer b;
    SwfGen::writeFillStyles(b, fills, withAlpha);
    SwfGen::writeLineStyles(b, lines, record, withAlpha);
    SwfGen::ShapeRecordWriter(b, 4, 4).end();
    return b.bytes();
}
