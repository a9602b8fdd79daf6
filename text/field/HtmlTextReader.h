// HtmlTextReader: reads a text field's HTML subset into the field: text
// tokens are inserted at the caret in the current formats, tags change
// those formats (font, b, i, u, a, textformat, li) or insert breaks (p, br,
// sbr, li, tab) or an inline image (img: a record for the field and a
// placeholder space). Each element pushes the formats it changes and its end tag
// restores them; elements never closed keep theirs, so the formats after
// reading are those of the innermost open elements. Malformed HTML ends the
// reading quietly with what was read so far; unknown tags and attributes
// are ignored unless the field's style sheet names them. With a style
// sheet, p, li, a and span also take the styles of their tag and class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/field/EParaFormat.h"
#include "text/field/device/ECharFormat.h"

class RichEdit;
class XMLToken;

class HtmlTextReader {
public:
    explicit HtmlTextReader(RichEdit& field);

    void read(const char* text);

private:
    struct Element {
        std::string name;  // empty for an internal entry
        ECharFormat charFormat;
        EParaFormat paraFormat;
        // How a style sheet shows the element (TextFormatData::Display):
        // the text inside one that shows as none is not inserted.
        int32_t display;
    };

    void push(const char* name);
    void pop();
    bool topIs(const char* name) const;
    void popIf(const char* name);
    // The innermost element shows as none.
    bool hidden() const;

    // A style sheet's style for the element's class attribute, or for a
    // tag outside the ones above.
    void applyClassStyle(const XMLToken& token);
    void applyTagStyle(const char* name);

    void insertText(const char* text);
    void insertUnit(uint16_t unit);
    // A paragraph break: inserted by older content always, by SWF 7 and
    // later content in multiline fields only; never inside a hidden
    // element.
    void insertParagraphBreak();
    // The break that ends an open paragraph, in the format the paragraph
    // ends with.
    void endParagraph();
    void handleTag(const XMLToken& token);
    void closeParagraph();
    void readFont(const XMLToken& token);
    void readTextFormat(const XMLToken& token);
    void readImage(const XMLToken& token);

    RichEdit& m_field;
    int m_swfVersion;
    std::vector<Element> m_stack;
    // The format the break that closes a paragraph takes: the last font of
    // the paragraph.
    ECharFormat m_paragraphEnd;
    bool m_paragraphOpen = false;
    // A style sheet's style applied to the open paragraph.
    bool m_styledParagraph = false;
    // No text and no image came yet: an image now stands at the top.
    bool m_imageAtStart = true;
};
