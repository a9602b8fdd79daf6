// A key press as a focused text field receives it from the platform shell:
// the character it carries, the player's key code, whether it is a command
// key (not a plain character) and the modifier marks.
#pragma once

#include <cstdint>

struct EditKeyEvent {
    enum Modifier : uint8_t { kControl = 1, kOption = 2, kShift = 4, kCommand = 8 };
    enum KeyCode : uint8_t {
        kLeft = 1,
        kRight = 2,
        kHome = 3,
        kEnd = 4,
        kInsert = 5,
        kForwardDelete = 6,
        kClear = 7,
        kBackspace = 8,
        kCut = 9,
        kCopy = 10,
        kPaste = 11,
        kSelectAll = 12,
        kEnter = 13,
        kUp = 14,
        kDown = 15,
        kPageUp = 16,
        kPageDown = 17,
        kSpace = 32,
    };

    uint16_t charCode = 0;
    uint8_t keyCode = 0;
    bool commandKey = false;
    uint8_t modifiers = 0;
};
