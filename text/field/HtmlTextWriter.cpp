#include "text/field/HtmlTextWriter.h"

#include <cstring>

#include "legacy/xml/XMLTokenizer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "text/field/TextCursor.h"
#include "text/field/TextUnits.h"

namespace {

const char* const kAlignmentNames[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY"};

// The name of the entity a character is written as, or null: the ASCII
// characters of the player's entity table.
const char* entityName(uint16_t unit) {
    static const auto* const names = [] {
        static const char* table[128] = {};
        for (const char* entry = XMLTokenizer::kPlayerEntities; *entry != 0;
             entry += std::strlen(entry) + 1) {
            if (uint8_t(entry[0]) < 128)
                table[uint8_t(entry[0])] = entry + 1;
        }
        return table;
    }();
    return unit < 128 ? names[unit] : nullptr;
}

}  // namespace

HtmlTextWriter::HtmlTextWriter(RichEdit& field) : m_field(field), m_swfVersion(field.swfVersion()) {}

ZarvoString HtmlTextWriter::write(int32_t from, int32_t to) {
    TextCursor cursor(m_field, from, to);
    if (cursor.atEnd())
        return ZarvoString("");
    m_out = ZarvoString(to - from + 2);
    bool paragraphStart = true;
    for (; !cursor.atEnd(); cursor.advance()) {
        const EChar& c = cursor.current();
        if (paragraphStart) {
            startParagraph(c);
            paragraphStart = false;
        }
        if (c.format != m_previousFormat)
            startRun(c.format);
        if (isLineBreak(c.code)) {
            endParagraph();
            paragraphStart = true;
        } else if (writeCharacter(c.code, cursor.nextCode())) {
            cursor.advance();
        }
    }
    if (m_paragraphOpen)
        endParagraph();
    if (m_textFormatOpen)
        m_out.append("</TEXTFORMAT>");
    return m_out;
}

void HtmlTextWriter::startParagraph(const EChar& c) {
    m_previousFormat = -1;
    const EParaFormat& para = *m_field.getParaFormat(c.paraFormat);
    if (m_swfVersion >= 6) {
        if (m_textFormatOpen) {
            m_out.append("</TEXTFORMAT>");
            m_textFormatOpen = false;
        }
        const bool hasLayout = para.leftMargin != 0 || para.rightMargin != 0 || para.indent != 0 ||
                               para.leading != 0 || para.blockIndent != 0 || para.tabStopCount() > 0;
        if (hasLayout) {
            m_out.append("<TEXTFORMAT");
            const struct {
                const char* name;
                int32_t twips;
            } attributes[] = {{" LEFTMARGIN=\"", para.leftMargin},
                              {" RIGHTMARGIN=\"", para.rightMargin},
                              {" INDENT=\"", para.indent},
                              {" LEADING=\"", para.leading},
                              {" BLOCKINDENT=\"", para.blockIndent}};
            for (const auto& attribute : attributes) {
                if (attribute.twips == 0)
                    continue;
                m_out.append(attribute.name);
                m_out.appendInt(attribute.twips / 20, 10);
                m_out.appendChar('"');
            }
            if (para.tabStopCount() > 0) {
                m_out.append(" TABSTOPS=\"");
                para.tabStopsToString(m_out);
                m_out.appendChar('"');
            }
            m_out.appendChar('>');
            m_textFormatOpen = true;
        }
    }
    m_listItem = m_swfVersion >= 6 && para.bullet;
    if (m_listItem) {
        m_out.append("<LI>");
    } else {
        m_out.append("<P ALIGN=\"");
        if (para.alignment >= 0 && para.alignment <= 3)
            m_out.append(kAlignmentNames[para.alignment]);
        m_out.append("\">");
    }
    m_paragraphOpen = true;
}

void HtmlTextWriter::endParagraph() {
    if (m_previousFormat >= 0)
        closeInline(*m_field.getCharFormat(m_previousFormat));
    closeFonts(0);
    m_out.append(m_listItem ? "</LI>" : "</P>");
    m_paragraphOpen = false;
    m_previousFormat = -1;
}

void HtmlTextWriter::closeInline(const ECharFormat& format) {
    if (format.flags & ECharFormat::kUnderline)
        m_out.append("</U>");
    if (format.flags & ECharFormat::kItalic)
        m_out.append("</I>");
    if (format.flags & ECharFormat::kBold)
        m_out.append("</B>");
    if (format.url().length() > 0)
        m_out.append("</A>");
}

void HtmlTextWriter::closeFonts(int32_t depth) {
    for (; m_fontDepth > depth; m_fontDepth--)
        m_out.append("</FONT>");
}

void HtmlTextWriter::startRun(uint16_t formatIndex) {
    const ECharFormat& format = *m_field.getCharFormat(formatIndex);
    const ECharFormat* previous = m_previousFormat >= 0 ? m_field.getCharFormat(m_previousFormat) : nullptr;
    if (previous != nullptr)
        closeInline(*previous);
    m_previousFormat = formatIndex;

    const bool sameFont = previous != nullptr && format.font().namesEqual(previous->font()) &&
                          format.color == previous->color && format.height == previous->height &&
                          format.letterSpacing == previous->letterSpacing &&
                          (format.flags & ECharFormat::kKerning) == (previous->flags & ECharFormat::kKerning);
    if (!sameFont) {
        int32_t level = m_fontDepth - 1;
        while (level >= 0 && m_fonts[level] != formatIndex)
            level--;
        if (level >= 0) {
            closeFonts(level + 1);
        } else {
            if (m_fontDepth < kMaxFontDepth)
                m_fonts[m_fontDepth] = formatIndex;
            m_fontDepth++;
            writeFontElement(format, previous);
        }
    }

    if (m_swfVersion <= 7 && format.imageMarkup().length() > 0)
        m_out.append(format.imageMarkup().c_str());
    if (format.url().length() > 0) {
        m_out.append("<A HREF=\"");
        writeEscaped(format.url().c_str());
        m_out.append("\" TARGET=\"");
        writeEscaped(format.target());
        m_out.append("\">");
    }
    if (m_swfVersion >= 8 && format.imageMarkup().length() > 0)
        m_out.append(format.imageMarkup().c_str());
    if (format.flags & ECharFormat::kBold)
        m_out.append("<B>");
    if (format.flags & ECharFormat::kItalic)
        m_out.append("<I>");
    if (format.flags & ECharFormat::kUnderline)
        m_out.append("<U>");
}

void HtmlTextWriter::writeFontElement(const ECharFormat& format, const ECharFormat* previous) {
    m_out.append("<FONT");
    const char* face = format.font().nameForVersion(m_swfVersion);
    if (previous == nullptr || std::strcmp(face, previous->font().nameForVersion(m_swfVersion)) != 0) {
        m_out.append(" FACE=\"");
        writeEscaped(face);
        m_out.appendChar('"');
    }
    if (previous == nullptr || format.height != previous->height) {
        m_out.append(" SIZE=\"");
        m_out.appendInt(format.height < 0 ? format.height / -20 : format.height / 10, 10);
        m_out.appendChar('"');
    }
    if (previous == nullptr || format.color != previous->color) {
        m_out.append(" COLOR=\"#");
        m_out.appendHexByte(uint8_t(format.color >> 16));
        m_out.appendHexByte(uint8_t(format.color >> 8));
        m_out.appendHexByte(uint8_t(format.color));
        m_out.appendChar('"');
    }
    if (previous == nullptr || format.letterSpacing != previous->letterSpacing) {
        m_out.append(" LETTERSPACING=\"");
        m_out.appendNumber(format.letterSpacing / 20.0);
        m_out.appendChar('"');
    }
    const bool kerning = (format.flags & ECharFormat::kKerning) != 0;
    if (previous == nullptr || kerning != ((previous->flags & ECharFormat::kKerning) != 0))
        m_out.append(kerning ? " KERNING=\"1\"" : " KERNING=\"0\"");
    m_out.appendChar('>');
}

bool HtmlTextWriter::writeCharacter(uint16_t unit, uint16_t next) {
    if (const char* name = entityName(unit)) {
        m_out.appendChar('&');
        m_out.append(name);
        m_out.appendChar(';');
        return false;
    }
    return appendTextUnit(m_out, unit, next, m_swfVersion);
}

void HtmlTextWriter::writeEscaped(const char* text) {
    for (const char* p = text; *p != 0; p++) {
        switch (*p) {
            case '&':
                m_out.append("&amp;");
                break;
            case '<':
                m_out.append("&lt;");
                break;
            case '>':
                m_out.append("&gt;");
                break;
            case '"':
                m_out.append("&quot;");
                break;
            default:
                m_out.appendChar(*p);
        }
    }
}
