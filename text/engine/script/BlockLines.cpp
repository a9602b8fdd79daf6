// A text block's chain of lines: lookup by text index, invalidation, the
// first invalid line, and releasing lines from the chain.
#include "player/script/PlayerToplevel.h"
#include "text/engine/script/ContentElementObject.h"
#include "text/engine/script/GroupElementObject.h"
#include "text/engine/script/TextBlockObject.h"
#include "text/engine/script/TextElementObject.h"
#include "text/engine/script/TextDumpWriter.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {

GraphicElementObject* graphicIn(ContentElementObject* element, int32_t offset) {
    if (element == nullptr || offset < 0 || offset >= element->textLength())
        return nullptr;
    switch (element->kind()) {
    case ContentElementObject::Kind::kGraphic:
        return static_cast<GraphicElementObject*>(element);
    case ContentElementObject::Kind::kGroup: {
        auto* group = static_cast<GroupElementObject*>(element);
        for (int32_t i = 0; i < group->childCount(); i++) {
            ContentElementObject* child = group->childAt(i);
            if (child == nullptr)
                continue;
            const int32_t length = child->textLength();
            if (offset < length)
                return graphicIn(child, offset);
            offset -= length;
        }
        return nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace

TextLineObject* TextBlockObject::lineAtCharIndex(int32_t index, bool quiet) {
    ContentElementObject* content = m_content.value();
    if (content == nullptr)
        return nullptr;
    if (index < 0 || index >= content->textLength()) {
        if (!quiet)
            toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
        return nullptr;
    }
    TextLineObject* line = lineEndingPast(index);
    return line != nullptr || quiet ? line : m_lastLine.value();
}

TextLineObject* TextBlockObject::lineEndingPast(int32_t index) const {
    for (TextLineObject* line = m_firstLine.value(); line != nullptr; line = line->next()) {
        if (index < line->textBlockBeginIndex() + line->rawTextLength())
            return line;
    }
    return nullptr;
}

Nerith::ScriptInstance* TextBlockObject::getTextLineAtCharIndex(int32_t charIndex) {
    return lineAtCharIndex(charIndex, false);
}

GraphicElementObject* TextBlockObject::graphicElementAt(int32_t textIndex) {
    return graphicIn(m_content.value(), textIndex);
}

Nerith::ScriptInstance* TextBlockObject::get_firstLine() {
    return m_firstLine.value();
}

Nerith::ScriptInstance* TextBlockObject::get_lastLine() {
    return m_lastLine.value();
}

void TextBlockObject::invalidateLines(TextLineObject* from, TextLineObject* to, bool full) {
    if (from != nullptr && to != nullptr) {
        TextLineObject* line = full && from->previous() != nullptr ? from->previous() : from;
        bool pastTo = false;
        for (; line != nullptr; line = line->next()) {
            TextLineObject::Validity now = line->validity();
            if (!pastTo || full)
                now = TextLineObject::kInvalid;
            else
                now = now == TextLineObject::kValid || now == TextLineObject::kPossiblyInvalid
                          ? TextLineObject::kPossiblyInvalid
                          : TextLineObject::kInvalid;
            line->setValidityInternal(now, false);
            if (line == to)
                pastTo = true;
        }
        resetFirstInvalidLine();
    }
    if (full) {
        m_paragraphState = kParagraphStale;
        m_textLineCreationResult.set(this, nullptr);
    }
}

void TextBlockObject::resetFirstInvalidLine() {
    m_firstInvalidLine.set(this, nullptr);
    m_firstInvalidLineStale = true;
}

Nerith::ScriptInstance* TextBlockObject::get_firstInvalidLine() {
    if (m_firstInvalidLineStale) {
        m_firstInvalidLineStale = false;
        for (TextLineObject* line = m_firstLine.value(); line != nullptr; line = line->next()) {
            if (line->validity() != TextLineObject::kValid) {
                m_firstInvalidLine.set(this, line);
                break;
            }
        }
    }
    return m_firstInvalidLine.value();
}

bool TextBlockObject::detachLines(TextLineObject* first, TextLineObject* last) {
    TextLineObject* earlier = nullptr;
    TextLineObject* later = nullptr;
    for (TextLineObject* line = m_firstLine.value(); line != nullptr; line = line->next()) {
        if (line == first || line == last) {
            if (earlier == nullptr)
                earlier = line;
            later = line;
        }
    }
    if (earlier == nullptr || (first != last && earlier == later))
        return false;
    for (TextLineObject* line = earlier; line != nullptr; line = line->next())
        line->setValidityInternal(TextLineObject::kInvalid, false);
    TextLineObject* before = earlier->previous();
    TextLineObject* after = later->next();
    for (TextLineObject* line = earlier; line != nullptr;) {
        TextLineObject* following = line->next();
        const bool wasLater = line == later;
        line->setBlock(nullptr);
        line->setNext(nullptr);
        line->setPrevious(nullptr);
        if (wasLater)
            break;
        line = following;
    }
    if (before != nullptr)
        before->setNext(after);
    else
        m_firstLine.set(this, after);
    if (after != nullptr)
        after->setPrevious(before);
    else
        m_lastLine.set(this, before);
    resetFirstInvalidLine();
    return true;
}

void TextBlockObject::releaseLines(Nerith::ScriptInstance* firstLine, Nerith::ScriptInstance* lastLine) {
    if (firstLine == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "firstLine");
    if (lastLine == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "lastLine");
    if (!detachLines(static_cast<TextLineObject*>(firstLine), static_cast<TextLineObject*>(lastLine)))
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
}

void TextBlockObject::releaseLinesQuietly(TextLineObject* first, TextLineObject* last) {
    if (first != nullptr && last != nullptr)
        detachLines(first, last);
}

Nerith::String* TextBlockObject::dump() {
    const std::string text = dumpTextBlock(this);
    return core()->newStringUTF8(text.data(), int32_t(text.size()));
}

}  // namespace PlayerScript
