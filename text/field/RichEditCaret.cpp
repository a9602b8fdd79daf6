// The caret of the focused input field: a line one target pixel wide at the
// selection end, shown while the selection is empty and blinking on the
// player's frame clock; every key the field uses shows it solid again.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"
#include "text/field/glyph/GlyphEngine.h"

namespace {

constexpr uint32_t kCaretBlinkMs = 500;

// The caret blinks on the frame clock, which reaches the text engine
// through the player's glyph engine.
int32_t caretClock(CorePlayer* player) {
    return int32_t(GlyphEngine::get(player)->clock());
}

}  // namespace

bool RichEdit::hasKeyboardFocus() const {
    const DisplayList* list = m_player ? m_player->displayList() : nullptr;
    return list != nullptr && m_object != nullptr && list->focusNode() == m_object;
}

bool RichEdit::caretShown(int32_t now) const {
    if (!isEditable() || m_selStart != m_selEnd || !hasKeyboardFocus())
        return false;
    const uint32_t elapsed = uint32_t(now) - uint32_t(m_caretRestartMs);
    return (elapsed / kCaretBlinkMs) % 2 == 0;
}

void RichEdit::restartCaretBlink() {
    m_caretRestartMs = caretClock(m_player);
    if (m_object != nullptr && m_caretDrawn != caretShown(m_caretRestartMs))
        m_object->setDirty(SObject::kNeedsRedraw);
}

void RichEdit::blinkFocusedCaret(CorePlayer* player, int32_t now) {
    DisplayList* list = player->displayList();
    RichEdit* field = list != nullptr ? forNode(list->focusNode()) : nullptr;
    if (field != nullptr && field->m_object != nullptr && field->caretShown(now) != field->m_caretDrawn)
        field->m_object->setDirty(SObject::kNeedsRedraw);
}

void RichEdit::drawCaret(int32_t firstLine) {
    m_caretDrawn = hasKeyboardFocus() && caretShown(caretClock(m_player));
    if (!m_caretDrawn || m_lineCount == 0)
        return;
    int32_t line;
    int32_t offset;
    findLine(m_selEnd, &line, &offset);
    // A caret at the end of a soft-broken line stays on that line.
    if (line > 0 && offset == 0 && (line >= m_lineCount || !this->line(line - 1).endsWithBreak())) {
        line--;
        offset = this->line(line).length();
    }
    if (line < firstLine || line >= m_lineCount)
        return;
    int32_t top = m_viewRect.ymin;
    for (int32_t i = firstLine; i < line; i++)
        top += lineMetrics(i).height();
    const ELine& metrics = lineMetrics(line);
    const int32_t bottom = top + metrics.ascent() + metrics.descent();
    if (top >= m_viewRect.ymax)
        return;
    const int32_t x = charX(line, offset, false, nullptr) - m_scrollH;
    m_device.drawCaret(x, top, bottom, m_charFormat.color);
}
