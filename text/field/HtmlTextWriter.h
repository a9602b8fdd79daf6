// HtmlTextWriter: the HTML subset of a text field's text, as htmlText gives
// it: a P (or LI) element per paragraph inside TEXTFORMAT when the
// paragraph has layout, a FONT element for each change of face, size,
// colour, letter spacing or kerning (nested, so returning to an earlier
// format closes the elements opened after it), then A, B, I and U. Tag and
// attribute names are written in upper case; attribute values and text
// are escaped so that the reader reads back the same formats.
#pragma once

#include <cstdint>

#include "player/util/ZarvoString.h"

struct EChar;
class ECharFormat;
class RichEdit;

class HtmlTextWriter {
public:
    explicit HtmlTextWriter(RichEdit& field);

    // The HTML of positions from .. to - 1.
    ZarvoString write(int32_t from, int32_t to);

private:
    static constexpr int32_t kMaxFontDepth = 256;

    void startParagraph(const EChar& c);
    void endParagraph();
    void startRun(uint16_t formatIndex);
    void closeInline(const ECharFormat& format);
    void closeFonts(int32_t depth);
    void writeFontElement(const ECharFormat& format, const ECharFormat* previous);
    // True when the unit after it was written with it.
    bool writeCharacter(uint16_t unit, uint16_t next);
    void writeEscaped(const char* text);

    RichEdit& m_field;
    int m_swfVersion;
    ZarvoString m_out;
    int32_t m_previousFormat = -1;
    uint16_t m_fonts[kMaxFontDepth] = {};
    int32_t m_fontDepth = 0;
    bool m_paragraphOpen = false;
    bool m_textFormatOpen = false;
    bool m_listItem = false;
};
