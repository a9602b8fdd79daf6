// The style arrays and shape records of shape and morph-shape characters:
// FILLSTYLE (solid, gradient, bitmap), LINESTYLE and LINESTYLE2, their
// morph forms, and SHAPE records (style changes, straight and curved
// edges, the end), each field written with the fewest bits that hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/geometry/Matrix.h"
#include "tools/swfgen/SwfBuffer.h"

namespace SwfGen {

// A fixed-form matrix from 16.16 elements and twips.
MATRIX fixedMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty);
inline MATRIX identityMatrix() {
    return fixedMatrix(kFixedOne, 0, 0, kFixedOne, 0, 0);
}

enum FillStyleType : uint8_t {
    kSolid = 0x00,
    kLinearGradient = 0x10,
    kRadialGradient = 0x12,
    kFocalGradient = 0x13,
    kRepeatingBitmap = 0x40,
    kClippedBitmap = 0x41,
};

// The gradient header's high nibble: a spread and an interpolation.
enum GradientMode : uint8_t { kPad = 0, kReflect = 1 << 2, kRepeat = 2 << 2, kNormalRgb = 0, kLinearRgb = 1 };

struct GradientStop {
    uint8_t ratio;
    uint32_t argb;
};

struct FillStyle {
    uint8_t type = kSolid;
    uint32_t argb = 0xFF000000;
    MATRIX matrix = identityMatrix();
    uint8_t mode = 0;  // spread | interpolation
    std::vector<GradientStop> stops;
    int16_t focal = 0;  // 8.8
    uint16_t bitmapId = 0;

    static FillStyle solid(uint32_t argb);
    static FillStyle gradient(uint8_t type, const MATRIX& matrix, std::vector<GradientStop> stops,
                              uint8_t mode = 0, int16_t focal = 0);
    static FillStyle bitmap(uint16_t id, const MATRIX& matrix, uint8_t type = kClippedBitmap);
};

// LINESTYLE2 flags: start cap << 6, join << 4, and the bits below.
enum LineStyleFlags : uint16_t {
    kNoVScale = 0x02,
    kNoHScale = 0x04,
    kHasFill = 0x08,
    kMiterJoin = 2 << 4,
};

struct LineStyle {
    uint16_t width = 20;
    uint32_t argb = 0xFF000000;
    uint16_t flags = 0;             // LINESTYLE2 only
    uint16_t miterLimit = 0;        // 8.8, with a miter join
    std::optional<FillStyle> fill;  // with kHasFill
};

// LINESTYLE (DefineShape to DefineShape3) or LINESTYLE2 (DefineShape4).
enum class LineStyleRecord { LineStyle, LineStyle2 };

// A count of 255 or more takes the escaped form (0xFF and a 16-bit count);
// escapeCount writes it for smaller counts as well.
void writeFillStyles(SwfBuffer& out, const std::vector<FillStyle>& fills, bool withAlpha,
                     bool escapeCount = false);
void writeLineStyles(SwfBuffer& out, const std::vector<LineStyle>& lines, LineStyleRecord record,
                     bool withAlpha);

struct MorphGradientStop {
    uint8_t startRatio;
    uint32_t startArgb;
    uint8_t endRatio;
    uint32_t endArgb;
};

struct MorphFillStyle {
    uint8_t type = kSolid;
    uint32_t startArgb = 0xFF000000;
    uint32_t endArgb = 0xFF000000;
    MATRIX startMatrix = identityMatrix();
    MATRIX endMatrix = identityMatrix();
    uint8_t mode = 0;
    std::vector<MorphGradientStop> stops;
    int16_t startFocal = 0;
    int16_t endFocal = 0;
    uint16_t bitmapId = 0;

    static MorphFillStyle solid(uint32_t startArgb, uint32_t endArgb);
    static MorphFillStyle gradient(uint8_t type, const MATRIX& start, const MATRIX& end,
                                   std::vector<MorphGradientStop> stops, uint8_t mode = 0);
};

struct MorphLineStyle {
    uint16_t startWidth = 20;
    uint16_t endWidth = 20;
    uint32_t startArgb = 0xFF000000;
    uint32_t endArgb = 0xFF000000;
    uint16_t flags = 0;  // MORPHLINESTYLE2 only
    uint16_t miterLimit = 0;
    std::optional<MorphFillStyle> fill;
};

// Morph colours are always RGBA.
void writeMorphFillStyles(SwfBuffer& out, const std::vector<MorphFillStyle>& fills);
void writeMorphLineStyles(SwfBuffer& out, const std::vector<MorphLineStyle>& lines, LineStyleRecord record);

// SHAPE records. Construction writes the index widths; style indices that
// do not fit them, and deltas past 17 bits, are refused.
class ShapeRecordWriter {
public:
    struct StyleChange {
        std::optional<SPOINT> moveTo = {};
        std::optional<uint32_t> fill0 = {};
        std::optional<uint32_t> fill1 = {};
        std::optional<uint32_t> line = {};
    };

    ShapeRecordWriter(SwfBuffer& out, int fillBits, int lineBits);

    void styleChange(const StyleChange& change);
    // A style change with new arrays: `writeStyles` writes them, then the
    // new index widths follow.
    template <typename WriteStyles>
    void newStyles(const StyleChange& change, WriteStyles writeStyles, int fillBits, int lineBits) {
        writeStyleChange(change, true);
        writeStyles(m_out);
        setBits(fillBits, lineBits);
    }
    void line(int32_t dx, int32_t dy);
    void curve(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy);
    // The end record, and the bits padded.
    void end();

private:
    void writeStyleChange(const StyleChange& change, bool newStyles);
    void setBits(int fillBits, int lineBits);
    void index(uint32_t value, int bits);
    int edgeBits(std::initializer_list<int32_t> deltas);

    SwfBuffer& m_out;
    int m_fillBits = 0;
    int m_lineBits = 0;
};

}  // namespace SwfGen
