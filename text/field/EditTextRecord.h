// EditTextRecord: the fields of a DefineEditText record after the character
// id and bounds, as the field reads them. Every optional part is present
// only when its flag is set; a record cut short reads zeros (and no
// strings) from where it ends.
#pragma once

#include <cstdint>

struct EditTextRecord {
    // The record's flags; the field keeps them in the same positions.
    enum Flags : uint16_t {
        kHasFont = 0x0001,
        kHasMaxLength = 0x0002,
        kHasTextColor = 0x0004,
        kHasText = 0x0080,
        kHtml = 0x0200,
        kHasLayout = 0x2000,
        kAutoSize = 0x4000,
        kHasFontClass = 0x8000,
    };

    uint16_t flags = 0;
    uint16_t fontId = 0;
    // Inside the record's data; null when absent.
    const char* fontClass = nullptr;
    uint16_t fontHeight = 0;      // twips
    uint32_t color = 0xFF000000;  // ARGB
    uint16_t maxLength = 0;
    uint8_t align = 0;
    uint16_t leftMargin = 0;
    uint16_t rightMargin = 0;
    int16_t indent = 0;
    int16_t leading = 0;
    const char* variableName = nullptr;
    const char* initialText = nullptr;
};

// Reads the record from data[start .. end); scriptContent allows the font
// class name (AVM2 content). False when the record was cut short.
bool readEditTextRecord(const uint8_t* data, int32_t start, int32_t end, bool scriptContent,
                        EditTextRecord& out);
