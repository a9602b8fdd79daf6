#include "text/field/glyph/GlyphOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/geometry/Curve.h"
#include "display/geometry/Matrix.h"
#include "memory/GCHeap.h"
#include "player/CorePlayer.h"
#include "text/engine/EngineBuffers.h"
#include "text/engine/FontEngineFont.h"
#include "text/field/glyph/PackedFloat16.h"

namespace {

// More commands than this cannot be described by one outline.
constexpr int64_t kMaxOutlineCommands = 214748364;

void flagOutlineContent(FontCharacter& font) {
    if (font.movie() != nullptr && font.movie()->player() != nullptr)
        font.movie()->player()->setContentError();
}

// What the shape reader asks of a glyph's font.
class OutlineShapeContent final : public ShapeContent {
public:
    explicit OutlineShapeContent(FontCharacter& font) : m_font(font) {}
    int32_t swfVersion() const override {
        return m_font.movie() != nullptr ? m_font.movie()->getSwfVersion() : 10;
    }
    void setContentError() override { flagOutlineContent(m_font); }
    SBitmapCore* bitmapCore(uint16_t) const override { return nullptr; }

private:
    FontCharacter& m_font;
};

uint32_t readLittle(const uint8_t* p, bool wide) {
    const uint32_t low = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    return wide ? low | (uint32_t(p[2]) | uint32_t(p[3]) << 8) << 16 : low;
}

// Bounds of every point added.
struct OutlineBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void add(float x, float y) {
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

GlyphOutline* outlineOf(const std::vector<OutlineCommand>& commands, int32_t moves, const OutlineBounds& bounds,
                        int32_t code) {
    GlyphOutline* outline = GlyphOutline::create(int32_t(commands.size()));
    if (outline == nullptr)
        return nullptr;
    std::memcpy(outline->commands, commands.data(), commands.size() * sizeof(OutlineCommand));
    outline->moveCount = moves;
    outline->left = bounds.left;
    outline->top = bounds.top;
    outline->right = bounds.right;
    outline->bottom = bounds.bottom;
    outline->charCode = code;
    return outline;
}

}  // namespace

GlyphOutline* GlyphOutline::create(int32_t commandCount) {
    auto* outline = new GlyphOutline();
    outline->commandCount = commandCount;
    outline->commands =
        static_cast<OutlineCommand*>(std::malloc(size_t(std::max(commandCount, 1)) * sizeof(OutlineCommand)));
    if (outline->commands == nullptr) {
        delete outline;
        return nullptr;
    }
    return outline;
}

void GlyphOutline::destroy(GlyphOutline* outline) {
    if (outline == nullptr)
        return;
    std::free(outline->commands);
    delete outline;
}

GlyphOutlineBuilder::~GlyphOutlineBuilder() {
    if (!keep)
        GlyphOutline::destroy(outline);
}

NormalizedOutline* normalizeOutline(const GlyphOutline& outline) {
    const uint32_t count = uint32_t(std::max(outline.commandCount, 0));
    const size_t total = NormalizedOutline::kHeaderBytes + size_t(count) * NormalizedOutline::kCommandBytes;
    auto* normal = static_cast<NormalizedOutline*>(std::malloc(total));
    if (normal == nullptr)
        return nullptr;
    const bool stroked = outline.kind == GlyphOutline::kStroked;
    const float grow = stroked ? outline.strokeWidth / 2 : 0;
    const float l = outline.left - grow, t = outline.top - grow;
    const float r = outline.right + grow, b = outline.bottom + grow;
    const float w = r - l, h = b - t;
    float e = std::max(w, h);
    e = e == 0 ? 1.4f : e * 1.4f;
    const float scale = 1 / e;
    normal->tag = NormalizedOutline::kTag;
    normal->totalBytes = uint32_t(total);
    normal->headerBytes = NormalizedOutline::kHeaderBytes;
    normal->commandCount = count;
    normal->charCode = uint32_t(outline.charCode);
    normal->scale = scale;
    normal->emScale = scale * outline.emSize;
    normal->kind = outline.kind;
    normal->strokeWidth = scale * outline.strokeWidth;
    normal->offsetX = scale * ((e - w) / 2 - l);
    normal->offsetY = scale * ((e - h) / 2 - t);
    const float halfStroke = stroked ? scale * outline.strokeWidth / 2 : 0;
    normal->left = normal->offsetX + scale * outline.left - halfStroke;
    normal->top = normal->offsetY + scale * outline.top - halfStroke;
    normal->right = normal->offsetX + scale * outline.right + halfStroke;
    normal->bottom = normal->offsetY + scale * outline.bottom + halfStroke;
    normal->hintFlags = outline.hintFlags;
    const bool xZone = outline.hintFlags & GlyphOutline::kXZone;
    const bool yZone = outline.hintFlags & GlyphOutline::kYZone;
    normal->xZone = xZone ? unpackFloat16(outline.packed[0]) : 0;
    normal->xSpan = xZone ? unpackFloat16(outline.packed[2]) : 0;
    normal->yZone = yZone ? unpackFloat16(outline.packed[1]) : 0;
    normal->ySpan = yZone ? unpackFloat16(outline.packed[3]) : 0;
    OutlineCommand* out = normal->commands();
    for (uint32_t i = 0; i < count; i++) {
        const OutlineCommand& in = outline.commands[i];
        out[i].type = in.type;
        out[i].x = normal->offsetX + scale * in.x;
        out[i].y = normal->offsetY + scale * in.y;
        out[i].controlX = normal->offsetX + scale * in.controlX;
        out[i].controlY = normal->offsetY + scale * in.controlY;
    }
    return normal;
}

int fetchSwfGlyphOutline(GlyphOutlineBuilder& builder) {
    FontCharacter& font = *builder.font;
    const float divisor = font.tagCode() == FontCharacter::kDefineFont3 ? 20.0f : 1.0f;
    const uint8_t* data = font.data();
    const int64_t length = font.dataLength();
    const bool wideOffsets = (font.fontFlags() & FontCharacter::kWideOffsets) != 0;
    const int64_t entrySize = wideOffsets ? 4 : 2;
    const int64_t table = font.headerSize();
    const uint32_t glyphCount = font.glyphCount();
    // The code table's offset: the entry after the last glyph offset.
    const int64_t codeEntry = table + int64_t(glyphCount) * entrySize;
    if (data == nullptr || codeEntry + entrySize > length) {
        flagOutlineContent(font);
        return 0;
    }
    const uint32_t codeOffset = readLittle(data + codeEntry, wideOffsets);
    if ((wideOffsets && (codeOffset & 0x80000000u)) || table + int64_t(codeOffset) > length) {
        flagOutlineContent(font);
        return 0;
    }
    const bool wideCodes = (font.fontFlags() & FontCharacter::kWideCodes) != 0;
    const int64_t codes = table + int64_t(codeOffset);
    int64_t index = -1;
    for (uint32_t i = 0; i < glyphCount && index < 0; i++) {
        const int64_t at = codes + int64_t(i) * (wideCodes ? 2 : 1);
        uint32_t code = 0;
        if (at + (wideCodes ? 2 : 1) <= length)
            code = wideCodes ? readLittle(data + at, false) : data[at];
        if (code == uint32_t(builder.charCode))
            index = i;
    }
    if (index < 0)
        return 0;
    const int64_t shapeOffset = int64_t(int32_t(readLittle(data + table + index * entrySize, wideOffsets)));
    const int64_t shapeStart = table + shapeOffset;
    if (shapeOffset < 0 || shapeStart >= length) {
        flagOutlineContent(font);
        return 0;
    }
    OutlineShapeContent content(font);
    MATRIX identity;
    identity.setIdentity(MatrixForm::Fixed);
    ShapeParser parser(content, data, int32_t(shapeStart), int32_t(length), identity);
    // Glyphs carry no styles: their fill 1 is whatever draws them.
    parser.useGlyphFill(nullptr);
    parser.readIndexWidths();
    std::vector<OutlineCommand> commands;
    OutlineBounds bounds;
    int32_t moves = 0;
    bool afterMove = false;
    SPOINT lastMove{0, 0};
    for (;;) {
        SCURVE edge;
        const int record = parser.readShapeRecord(edge);
        if (parser.stream.overrun || parser.stream.position > parser.stream.end) {
            flagOutlineContent(font);
            return 0;
        }
        if (record == ShapeParser::kEndOfShape)
            break;
        if (record == ShapeParser::kEdge) {
            afterMove = false;
            bounds.add(float(edge.anchor1.x) / divisor, float(edge.anchor1.y) / divisor);
            bounds.add(float(edge.anchor2.x) / divisor, float(edge.anchor2.y) / divisor);
            const float x = float(edge.anchor2.x) / divisor, y = float(edge.anchor2.y) / divisor;
            if (edge.isLine) {
                commands.push_back({OutlineCommand::kLineTo, x, y, 0, 0});
            } else {
                bounds.add(float(edge.control.x) / divisor, float(edge.control.y) / divisor);
                commands.push_back({OutlineCommand::kCurveTo, x, y, float(edge.control.x) / divisor,
                                    float(edge.control.y) / divisor});
            }
            continue;
        }
        // A style change: a move to the pen, unless it repeats the move
        // just made at the same spot.
        const SPOINT pen = parser.currentPoint();
        if (afterMove && pen.x == lastMove.x && pen.y == lastMove.y) {
            afterMove = false;
            continue;
        }
        commands.push_back({OutlineCommand::kMoveTo, float(pen.x) / divisor, float(pen.y) / divisor, 0, 0});
        moves++;
        afterMove = true;
        lastMove = pen;
    }
    if (commands.size() < 2)
        return 0;
    builder.outline = outlineOf(commands, moves, bounds, builder.charCode);
    return builder.outline != nullptr ? 1 : 0;
}

int fetchFontEngineOutline(GlyphOutlineBuilder& builder, float outlineSize) {
    FontCharacter& font = *builder.font;
    FontEngineFont* engineFont = font.fontEngineFont();
    const uint16_t glyph = font.glyphForChar(uint32_t(builder.charCode));
    if (engineFont == nullptr || glyph == FontCharacter::kNoGlyph || !(outlineSize > 0))
        return 0;
    // The scale by s, after the synthesized slant when the font asks for
    // one; prepareOutline turns y down, so the matrix's b and d go in
    // negated to keep y up until the conversion below.
    MATRIX matrix;
    const float slant = engineFont->isOblique() ? 0.2f : 0.0f;
    matrix.setFloatScale(outlineSize, -outlineSize);
    matrix.c.real = slant * outlineSize;
    font.prepareOutline(glyph, matrix);
    const EngineOutlineBuffer& buffer = font.preparedOutline();
    const int64_t total = int64_t(buffer.moves) + buffer.lines + buffer.curves;
    if (buffer.words == nullptr || total == 0)
        return 0;
    if (total > kMaxOutlineCommands)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    // 16.16 at size s to the 1024-unit em, y turned down.
    const double unit = 1024.0 / 65536.0 / double(outlineSize);
    auto ex = [unit](int32_t v) { return float(double(v) * unit); };
    auto ey = [unit](int32_t v) { return float(-double(v) * unit); };
    std::vector<OutlineCommand> commands;
    commands.reserve(size_t(total));
    int32_t moves = 0;
    const int32_t* word = buffer.words;
    const int32_t* end = buffer.words + buffer.wordCount;
    while (word < end) {
        const int32_t type = *word;
        const ptrdiff_t operands = type == 3 ? 4 : 2;
        if ((type < 1 || type > 3) || end - word - 1 < operands)
            break;
        if (type == 3) {
            commands.push_back({OutlineCommand::kCurveTo, ex(word[3]), ey(word[4]), ex(word[1]), ey(word[2])});
        } else {
            commands.push_back({type == 1 ? OutlineCommand::kMoveTo : OutlineCommand::kLineTo, ex(word[1]),
                                ey(word[2]), 0, 0});
            moves += type == 1;
        }
        word += 1 + operands;
    }
    if (commands.empty())
        return 0;
    OutlineBounds bounds;
    bounds.add(ex(buffer.xMin), ey(buffer.yMax));
    bounds.add(ex(buffer.xMax), ey(buffer.yMin));
    builder.outline = outlineOf(commands, moves, bounds, builder.charCode);
    return builder.outline != nullptr ? 1 : 0;
}

float fontEngineOutlineSize(float quarterPixelSize, int32_t gridFit, float rotation, float scaleX, float scaleY) {
    if (gridFit == 1 || gridFit == 2) {
        // 3.141, not π: the degrees the fit tests against.
        const double degrees = double(rotation) / 3.141 * 180;
        const long whole = std::isfinite(degrees) && std::fabs(degrees) < 1e9 ? std::lrint(degrees) : 1;
        if (whole % 180 == 0)
            return quarterPixelSize * scaleY * 0.25f;
        if (whole % 90 == 0)
            return quarterPixelSize * scaleX * 0.25f;
    }
    return 1024;
}
