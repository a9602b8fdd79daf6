// The stroke scene's shapes (the SWF writer's bytes), which the software
// renderer draws to its reference image and the GPU renderer is compared
// with: every join and cap, a hairline, a hinted line, a closed mitered
// triangle, and a morph whose stroke grows.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/swfgen/SwfShapeWriter.h"

namespace stroke_scene {

using namespace SwfGen;

inline LineStyle sceneLine(uint16_t width, uint32_t argb, uint16_t flags, uint16_t miter = 0) {
    return LineStyle{width, argb, flags, miter, {}};
}

// Every join and cap, a hairline, a hinted line and a closed mitered
// triangle: sub-pixels at AA 4 (the matrix is the identity).
inline std::vector<uint8_t> strokedShapes() {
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
inline std::vector<uint8_t> growingStroke() {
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

}  // namespace stroke_scene
