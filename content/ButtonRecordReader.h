// ButtonRecordReader: the one reader of a button character's records, for
// the state builder, the state switch and the hit test alike. A record
// names a character shown in some of the up, over, down and hit-test
// states, at a depth above the button's own, with a matrix, a colour
// transform (DefineButton2's own, else the button's DefineButtonCxform
// data, else the identity), and from SWF 8 on an optional filter list and
// blend mode. The list ends at a flags byte of 0; data that ends before it
// is truncated, which callers report as they must.
#pragma once

#include <cstdint>

#include "display/PlaceInfo.h"
#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"

class SCharacter;
class ScriptPlayer;
class SwfStreamParser;

struct ButtonRecord {
    static constexpr uint8_t kUp = 0x1;
    static constexpr uint8_t kOver = 0x2;
    static constexpr uint8_t kDown = 0x4;
    static constexpr uint8_t kHitTest = 0x8;
    static constexpr uint8_t kHasFilters = 0x10;
    static constexpr uint8_t kHasBlendMode = 0x20;

    uint8_t flags = 0;
    uint16_t characterId = 0;
    uint16_t depth = 0;
    MATRIX matrix;
    ColorTransform colorTransform;
    // Where the record's filter list lies in the data (length 0: none).
    int32_t filtersPosition = 0;
    int32_t filtersLength = 0;
    uint8_t blendMode = 1;
};

class ButtonRecordReader {
public:
    enum Result : uint8_t { kRecord, kEnd, kTruncated };

    // Over the button character's data in its content's buffer.
    ButtonRecordReader(const SCharacter& button, int swfVersion);
    ~ButtonRecordReader();
    ButtonRecordReader(const ButtonRecordReader&) = delete;
    ButtonRecordReader& operator=(const ButtonRecordReader&) = delete;

    // The next record, the end of the list, or truncated data.
    Result next(ButtonRecord& out);
    // The offset just past the terminating 0 (DefineButton's actions follow).
    int32_t position() const;

private:
    SwfStreamParser* m_stream;  // owned
    const SCharacter& m_button;
    bool m_button2;
    int m_swfVersion;
    int32_t m_cxformPosition = 0;
};

// One action list of a button: the transitions (bits of the transition
// types 0 to 8) and key (bits 9 to 15) it runs on, and where its actions lie
// in the content's data.
struct ButtonActionList {
    uint16_t conditions = 0;
    int32_t position = 0;
    int32_t length = 0;
};

// The action lists of a button character, in order: DefineButton2's
// condition records, or DefineButton's one list after its records, which
// runs on a release over the button. Nothing outside the character's data
// is read: a record that would leave it ends the walk.
class ButtonActionReader {
public:
    explicit ButtonActionReader(const SCharacter& button);

    // The next list; false at the end.
    bool next(ButtonActionList& out);

private:
    // The content's data, which the content keeps while the walk runs.
    const uint8_t* m_data = nullptr;
    int32_t m_position = 0;
    int32_t m_end = 0;
    bool m_button2 = false;
    bool m_done = false;
};

// The clip action records a PlaceObject2 or PlaceObject3 tag gave a
// sprite, in order: the events each handles (32 bits from SWF 6 on, else
// 16) and where its actions lie. Nothing outside the records' range is
// read: a record that would leave it ends the walk, and one whose size is
// impossible (its top bit set, past the range, or a key-press record too
// small for its key) also marks the walk as a format error.
class ClipActionReader {
public:
    static constexpr uint32_t kKeyPressEvent = 0x20000;

    ClipActionReader(const uint8_t* data, int32_t start, int32_t end, int swfVersion);

    // The next record (its conditions are its events); false at the end.
    bool next(uint32_t& events, ButtonActionList& out);
    // The key a key-press record names; -1 for other records.
    int32_t keyCode() const { return m_keyCode; }
    bool formatError() const { return m_formatError; }

private:
    const uint8_t* m_data;
    int32_t m_position;
    int32_t m_end;
    bool m_wideEvents;
    int32_t m_keyCode = -1;
    bool m_formatError = false;
};

// The placement of the record's character (its matrix, colour transform
// and blend mode) under a button at `buttonDepth`.
PlaceInfo placeInfoOf(const ButtonRecord& record, SCharacter* character, int32_t buttonDepth);

// Skips a filter list at the stream's position; false for an unknown
// filter (the stream's overrun flag is set then too).
bool skipFilterList(SwfStreamParser& stream);
