// Insertion of characters at the caret: filtering by the embedded font's
// glyphs and the restrict set, maxChars, overwriting, the split at line
// breaks and the re-wrap that follows.
#include <algorithm>

#include "content/FontCharacter.h"
#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/Utf8Conversion.h"
#include "text/field/ELine.h"
#include "player/util/LegacyText.h"
#include "text/field/RestrictSet.h"
#include "text/field/ImageTag.h"
#include "text/field/RichEdit.h"

void RichEdit::internCurrentFormats(int32_t caret, uint16_t* format, uint16_t* paraFormat) {
    // A table that is full refuses a new format: the text takes the formats
    // of the character before the caret instead of wrapping its index.
    EChar before{0, 0, 0};
    charAt(caret - 1, &before);
    const int32_t charIndex = m_charFormats.intern(m_charFormat);
    const int32_t paraIndex = m_paraFormats.intern(m_paraFormat);
    *format = charIndex >= 0 ? uint16_t(charIndex) : before.format;
    *paraFormat = paraIndex >= 0 ? uint16_t(paraIndex) : before.paraFormat;
}

int32_t RichEdit::filterUnits(const uint16_t* units, int32_t count, bool typed, const RestrictSet& restrict,
                              uint16_t format, uint16_t paraFormat, EChar* out) {
    FontCharacter* font = usesEmbeddedFonts() ? m_device.embeddedFontFor(m_charFormat) : nullptr;
    const bool keepMissingGlyphs = !typed && swfVersion() >= 6;
    const bool restricted = typed && restrict.exists();
    // From SWF 9 an empty restrict text in force admits no character.
    const bool admitNone = typed && !restricted && m_restrictSet && swfVersion() >= 9;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        uint16_t unit = units[i];
        if (!isLineBreak(unit)) {
            if (admitNone)
                continue;
            if (usesEmbeddedFonts()) {
                const auto hasGlyph = [&](uint16_t c) {
                    return font != nullptr && font->glyphIndex(c) != FontCharacter::kNoGlyph;
                };
                if (!hasGlyph(unit)) {
                    if (typed && hasGlyph(otherLetterCase(unit)))
                        unit = otherLetterCase(unit);
                    else if (!keepMissingGlyphs)
                        continue;
                }
            }
            if (restricted && !restrict.contains(unit)) {
                if (!restrict.contains(otherLetterCase(unit)))
                    continue;
                unit = otherLetterCase(unit);
            }
        }
        out[kept++] = {unit, format, paraFormat};
    }
    return kept;
}

int32_t RichEdit::insertPieces(const EChar* chars, int32_t count, int32_t caret, bool typed) {
    const bool overwrite = typed && !m_player->keyboardInsertState();
    const int32_t lengthBefore = m_textLength;
    const int32_t insertedAt = caret;
    int32_t line;
    int32_t offset;
    findLine(caret, &line, &offset);
    for (int32_t start = 0; start < count;) {
        int32_t end = start;
        while (end < count && !isLineBreak(chars[end].code))
            end++;
        if (end < count)
            end++;
        int32_t piece = end - start;
        ELine& current = mutableLine(line);
        if (typed && m_maxChars > 0) {
            // Overwritten characters do not count against maxChars.
            const int32_t room = m_maxChars - m_textLength;
            const bool overwrites =
                overwrite && offset < current.length() && !isLineBreak(current.at(offset).code);
            piece = std::min(piece, overwrites ? current.length() - offset + room : room);
            if (piece <= 0)
                break;
        }
        const int32_t before = current.length();
        if (!current.insertChars(offset, chars + start, piece, overwrite))
            break;
        m_textLength += current.length() - before;
        caret += piece;
        if (piece != end - start)
            break;
        if (!isLineBreak(chars[end - 1].code)) {
            offset += piece;
        } else {
            // The characters after the break start the next line.
            const bool made =
                offset + piece < current.length() ? splitLine(line, offset + piece) : insertLine(line + 1);
            if (!made)
                break;
            line++;
            offset = 0;
        }
        start = end;
    }
    // The images after the insertion keep their placeholders.
    for (ImageTag* image = m_images; image != nullptr; image = image->next) {
        if (image->position >= insertedAt)
            image->position += m_textLength - lengthBefore;
    }
    return caret;
}

void RichEdit::insertChars(const uint16_t* units, int32_t count, bool typed, bool noRedraw) {
    RestrictSet restrict;
    if (m_restrictSet)
        buildRestrictSet(restrict);
    EDeviceScope lock(m_device);
    const int version = swfVersion();
    if (count < 0 || (count == 0 && version <= 7))
        return;
    if (m_selStart != m_selEnd)
        deleteSelection(false);
    const int32_t oldCaret = m_selEnd;
    int32_t caretLine;
    int32_t caretOffset;
    findLine(oldCaret, &caretLine, &caretOffset);
    if (caretLine == m_lineCount && !insertLine(m_lineCount))
        return;

    uint16_t format;
    uint16_t paraFormat;
    internCurrentFormats(oldCaret, &format, &paraFormat);
    if (count > INT32_MAX / int32_t(sizeof(EChar)))
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    auto* chars = static_cast<EChar*>(TXgc::systemMalloc(sizeof(EChar) * (size_t(count) + 1)));
    const int32_t kept = filterUnits(units, count, typed, restrict, format, paraFormat, chars);
    dropLayoutCaches();
    const int32_t oldLineCount = m_lineCount;
    const int32_t caret = insertPieces(chars, kept, oldCaret, typed);
    TXgc::systemFree(chars);

    if (m_bulkUpdate) {
        m_selStart = m_selEnd = m_lastSelStart = m_lastSelEnd = caret;
        return;
    }
    if (wordWrap()) {
        const int32_t first = version > 6 && caretLine > 0 ? caretLine - 1 : caretLine;
        rewrapFrom(first, version <= 6 ? m_lineCount - oldLineCount : 0);
    }
    if (version <= 6 && caretLine > 0)
        wrapLineLegacy(caretLine - 1);
    if (caret != oldCaret && !m_plainSet)
        setSelection(caret, caret, noRedraw, false, false, false);
}

int RichEdit::typeChar(uint16_t unit) {
    if (isReadOnlyOrStyled())
        return 1;
    const int32_t length = m_textLength;
    const bool replacing = m_selStart != m_selEnd;
    if (swfVersion() >= 6 || unit != 0)
        insertChars(&unit, 1, true, false);
    scrollToCaret();
    if (m_textLength != length || replacing)
        raiseChange();
    return 1;
}

int RichEdit::typeText(const uint16_t* units, int32_t count) {
    if (isReadOnlyOrStyled())
        return 0;
    const int32_t length = m_textLength;
    const bool replacing = m_selStart != m_selEnd;
    insertChars(units, std::max(count, 0), true, false);
    scrollToCaret();
    if (m_textLength != length || replacing)
        raiseChange();
    return 1;
}

void RichEdit::insertText8(const char* text, int32_t length) {
    if (text == nullptr || length <= 0)
        return;
    if (swfVersion() < 6) {
        char16_t* units = legacyTextToWide(text, 0, length);
        insertChars(reinterpret_cast<const uint16_t*>(units), length, false, false);
        TXgc::systemFree(units);
        return;
    }
    // UTF-8 never needs more units than bytes.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    auto* units = static_cast<char16_t*>(TXgc::systemMalloc(sizeof(char16_t) * (size_t(length) + 1)));
    int32_t count = utf8ToUtf16Buffer(bytes, length, units, length + 1);
    // A sequence cut by the end writes and counts a NUL.
    while (count > 0 && units[count - 1] == 0)
        count--;
    insertChars(reinterpret_cast<const uint16_t*>(units), count, false, false);
    TXgc::systemFree(units);
}
