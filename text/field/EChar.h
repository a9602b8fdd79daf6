// EChar: one stored character of a text field: its UTF-16 code unit and the
// indices of its character format and paragraph format in the field's
// format tables (so a field addresses at most 65536 formats of each kind).
// A run of them ended by an all-zero entry is how text is handed around.
#pragma once

#include <cstdint>

struct EChar {
    uint16_t code;
    uint16_t format;
    uint16_t paraFormat;
};

constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kNoBreakSpace = 0xA0;

constexpr bool isLineBreak(uint16_t code) {
    return code == kLineFeed || code == kCarriageReturn;
}
