// Line output: a fitted line's elements walked in visual order (levels
// reordered per line, trailing white space at the paragraph level) and
// reported to a sink as glyphs, graphics, groups and atoms, the caret-level
// units of the line. The usual sink builds a draw stream: a compact
// byte-coded record of the line that the text line keeps and replays.
#pragma once

#include <cstdint>
#include <vector>

struct GlyphRun;
struct SfntFont;

struct LineSink {
    void (*glyph)(LineSink* sink, SfntFont* font, uint32_t glyph, int32_t fontSize, const uint8_t* clientData,
                  int32_t x, int32_t y, uint32_t rotation);
    void (*graphic)(LineSink* sink, uint32_t code, const uint8_t* clientData, int32_t x, int32_t y,
                    uint32_t rotation);
    void (*groupBegin)(LineSink* sink, int32_t zero, int32_t x, int32_t y, uint32_t rotation, int32_t value1,
                       int32_t value2);
    void (*groupEnd)(LineSink* sink);
    void (*beginLine)(LineSink* sink, int32_t flag);
    void (*atom)(LineSink* sink, int32_t startX, int32_t caretX, int32_t endX, int32_t textStart, int32_t textEnd,
                 uint8_t f, uint8_t g, uint8_t h);
};

// Reports [lineStart, lineEnd) of the run, whose visible part ends at
// visibleEnd.
void emitLine(GlyphRun* run, int32_t lineStart, int32_t visibleEnd, int32_t lineEnd, LineSink* sink);

struct DrawStream {
    int32_t lineValue1, lineValue2;  // passed through for the text line
    std::vector<uint8_t> opcodes;
    std::vector<int32_t> operands;
    std::vector<SfntFont*> fonts;           // operands of opcode 1 index these
    std::vector<const uint8_t*> clientBlocks;  // owned 16-byte copies, operands of opcode 5
};

DrawStream* buildDrawStream(GlyphRun* run, int32_t lineStart, int32_t visibleEnd, int32_t lineEnd,
                            int32_t lineValue1, int32_t lineValue2);
void playDrawStream(const DrawStream* stream, LineSink* sink);
void releaseDrawStream(DrawStream* stream);
