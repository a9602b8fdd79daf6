// The bodies of the display definitions the game's content is made of:
// filled rectangles with rounded corners (DefineShape3), text fields with
// embedded outlines (DefineEditText), buttons (DefineButton2) and the
// placement of a named child (PlaceObject2). Each body starts with its id,
// as SwfTimelineWriter::defineTag expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/geometry/Rect.h"
#include "tools/swfgen/SwfBuffer.h"

namespace SwfGen {

// A rectangle in twips, filled with one colour, its corners rounded by
// `radius` twips (0: square), with an optional outline.
struct RoundRect {
    SRECT bounds{0, 0, 0, 0};
    uint32_t fill = 0xFF000000;
    int32_t radius = 0;
    uint16_t lineWidth = 0;  // twips; 0: no outline
    uint32_t lineColor = 0xFF000000;
};
SwfBuffer roundRectShapeBody(uint16_t id, const RoundRect& rect);

enum class TextAlign : uint8_t { Left = 0, Right = 1, Center = 2 };

// A text field that draws with an embedded font's outlines; read-only and
// not selectable unless asked.
struct EditTextDefinition {
    SRECT bounds{0, 0, 0, 0};  // twips, relative to the field's origin
    uint16_t fontId = 0;
    uint16_t height = 240;  // twips
    uint32_t color = 0xFF000000;
    TextAlign align = TextAlign::Left;
    bool multiline = false;
    bool selectable = false;
    std::string text;  // UTF-8
};
SwfBuffer editTextBody(uint16_t id, const EditTextDefinition& field);

// One character of a button: shown in the states of `states` (the
// ButtonState bits) at `depth`, moved by (x, y) twips.
enum ButtonState : uint8_t { kButtonUp = 1, kButtonOver = 2, kButtonDown = 4, kButtonHit = 8 };
struct ButtonRecord {
    uint8_t states = kButtonUp | kButtonOver | kButtonDown | kButtonHit;
    uint16_t characterId = 0;
    uint16_t depth = 1;
    int32_t x = 0;
    int32_t y = 0;
};
// A push button without actions; at least one record.
SwfBuffer button2Body(uint16_t id, const std::vector<ButtonRecord>& records);

// A new character at a depth, moved by (x, y) twips, with an instance name
// when `name` is not empty.
struct PlaceRecord {
    uint16_t depth = 1;
    uint16_t characterId = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
};
SwfBuffer placeObject2Body(const PlaceRecord& place);

}  // namespace SwfGen
