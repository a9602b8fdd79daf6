#include "tools/swfgen/SwfDisplayTags.h"

#include <algorithm>

#include "tools/swfgen/SwfShapeWriter.h"

namespace SwfGen {

namespace {

// DefineEditText's two flag bytes.
enum EditTextFlags : uint16_t {
    kHasFont = 0x0100,
    kHasMaxLength = 0x0200,
    kHasTextColor = 0x0400,
    kReadOnly = 0x0800,
    kMultiline = 0x2000,
    kWordWrap = 0x4000,
    kHasText = 0x8000,
    kUseOutlines = 0x0001,
    kNoSelect = 0x0010,
    kHasLayout = 0x0020,
};

// PlaceObject2's flag byte.
enum PlaceFlags : uint8_t { kPlaceHasCharacter = 0x02, kPlaceHasMatrix = 0x04, kPlaceHasName = 0x20 };

MATRIX translation(int32_t x, int32_t y) {
    return fixedMatrix(kFixedOne, 0, 0, kFixedOne, x, y);
}

// A colour transform with neither term: CXFORMWITHALPHA's two flags and
// a zero bit count.
void identityColorTransform(SwfBuffer& out) {
    out.alignBits();
    out.bits(0, 2);
    out.bits(0, 4);
    out.alignBits();
}

}  // namespace

SwfBuffer roundRectShapeBody(uint16_t id, const RoundRect& rect) {
    const SRECT& b = rect.bounds;
    const int32_t width = b.xmax - b.xmin, height = b.ymax - b.ymin;
    if (width <= 0 || height <= 0)
        throw SwfWriteError("a rectangle shape needs a positive width and height");
    const int32_t r = std::clamp(rect.radius, 0, std::min(width, height) / 2);
    const int32_t half = rect.lineWidth / 2;

    SwfBuffer body;
    body.ui16(id);
    body.rect(SRECT{b.xmin - half, b.xmax + half, b.ymin - half, b.ymax + half});
    writeFillStyles(body, {FillStyle::solid(rect.fill)}, true);
    std::vector<LineStyle> lines;
    if (rect.lineWidth > 0) {
        LineStyle line;
        line.width = rect.lineWidth;
        line.argb = rect.lineColor;
        lines.push_back(line);
    }
    writeLineStyles(body, lines, LineStyleRecord::LineStyle, true);
    const int lineBits = lines.empty() ? 0 : 1;
    ShapeRecordWriter path(body, 1, lineBits);
    ShapeRecordWriter::StyleChange start{.moveTo = SPOINT{b.xmin + r, b.ymin}, .fill1 = 1};
    if (lineBits != 0)
        start.line = 1;
    path.styleChange(start);
    // Clockwise from the top edge's left end: the fill lies to the right.
    path.line(width - 2 * r, 0);
    if (r > 0)
        path.curve(r, 0, 0, r);
    path.line(0, height - 2 * r);
    if (r > 0)
        path.curve(0, r, -r, 0);
    path.line(-(width - 2 * r), 0);
    if (r > 0)
        path.curve(-r, 0, 0, -r);
    path.line(0, -(height - 2 * r));
    if (r > 0)
        path.curve(0, -r, r, 0);
    path.end();
    return body;
}

SwfBuffer editTextBody(uint16_t id, const EditTextDefinition& field) {
    uint16_t flags = kHasFont | kHasTextColor | kReadOnly | kUseOutlines | kHasLayout;
    if (!field.text.empty())
        flags |= kHasText;
    if (field.multiline)
        flags |= kMultiline | kWordWrap;
    if (!field.selectable)
        flags |= kNoSelect;

    SwfBuffer body;
    body.ui16(id);
    body.rect(field.bounds);
    body.ui8(flags >> 8);
    body.ui8(flags & 0xFF);
    body.ui16(field.fontId);
    body.ui16(field.height);
    body.rgba(field.color);
    body.ui8(uint8_t(field.align));
    body.ui16(0);  // left margin
    body.ui16(0);  // right margin
    body.ui16(0);  // indent
    body.si16(0);  // leading
    body.string("");
    if (!field.text.empty())
        body.string(field.text);
    return body;
}

SwfBuffer button2Body(uint16_t id, const std::vector<ButtonRecord>& records) {
    if (records.empty())
        throw SwfWriteError("a button needs at least one character");
    SwfBuffer body;
    body.ui16(id);
    body.ui8(0);   // a push button, not a menu
    body.ui16(0);  // no condition actions
    for (const ButtonRecord& record : records) {
        if ((record.states & 0x0F) == 0)
            throw SwfWriteError("a button record shows in no state");
        body.ui8(record.states & 0x0F);
        body.ui16(record.characterId);
        body.ui16(record.depth);
        body.matrix(translation(record.x, record.y));
        identityColorTransform(body);
    }
    body.ui8(0);  // end of the records
    return body;
}

SwfBuffer placeObject2Body(const PlaceRecord& place) {
    uint8_t flags = kPlaceHasCharacter | kPlaceHasMatrix;
    if (!place.name.empty())
        flags |= kPlaceHasName;
    SwfBuffer body;
    body.ui8(flags);
    body.ui16(place.depth);
    body.ui16(place.characterId);
    body.matrix(translation(place.x, place.y));
    if (!place.name.empty())
        body.string(place.name);
    return body;
}

}  // namespace SwfGen
