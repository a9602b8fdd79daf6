// The content and the shape bytes the shape reader's tests parse.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "content/parsing/ShapeContent.h"
#include "tools/swfgen/SwfShapeWriter.h"

class TestShapeContent final : public ShapeContent {
public:
    int32_t swfVersion() const override { return version; }
    void setContentError() override { contentError = true; }
    SBitmapCore* bitmapCore(uint16_t id) const override {
        auto found = bitmaps.find(id);
        return found == bitmaps.end() ? nullptr : found->second;
    }

    int32_t version = 23;
    bool contentError = false;
    std::map<uint16_t, SBitmapCore*> bitmaps;  // not owned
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
