// The keys of a focused input field: command keys go through a fixed
// binding table to named editing commands (the platform text system's
// selector names), each with the predicate that enables it; plain
// characters are typed. The same predicates answer the context menu.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "player/CorePlayer.h"
#include "text/field/EChar.h"
#include "text/field/EditKeyEvent.h"
#include "text/field/RichEdit.h"

namespace {

using K = EditKeyEvent;

struct KeyBinding {
    uint8_t keyCode;
    uint8_t modifiers;
    const char* command;
};

// Searched in order; the first row with both the key code and the
// modifiers of the event wins.
constexpr KeyBinding kKeyBindings[] = {
    {K::kSpace, 0, "InsertSpace"},
    {K::kSpace, K::kShift, "InsertSpace"},
    {K::kEnter, 0, "InsertNewline"},
    {K::kClear, 0, "Clear"},
    {K::kInsert, 0, "ToggleInsert"},
    {K::kCut, 0, "Cut"},
    {K::kCopy, 0, "Copy"},
    {K::kPaste, 0, "Paste"},
    {K::kSelectAll, 0, "SelectAll"},
    {K::kForwardDelete, 0, "ForwardDelete"},
    {K::kForwardDelete, K::kShift, "ForwardDelete"},
    {K::kBackspace, 0, "BackwardDelete"},
    {K::kBackspace, K::kShift, "BackwardDelete"},
    {K::kLeft, 0, "MoveLeft"},
    {K::kLeft, K::kShift, "MoveLeftAndModifySelection"},
    {K::kRight, 0, "MoveRight"},
    {K::kRight, K::kShift, "MoveRightAndModifySelection"},
    {K::kUp, 0, "MoveUp"},
    {K::kUp, K::kShift, "MoveUpAndModifySelection"},
    {K::kDown, 0, "MoveDown"},
    {K::kDown, K::kShift, "MoveDownAndModifySelection"},
    {K::kPageUp, 0, "MoveUpByPageAndModifyCaret"},
    {K::kPageDown, 0, "MoveDownByPageAndModifyCaret"},
    {K::kPageUp, K::kShift, "MovePageUpAndModifySelection"},
    {K::kPageDown, K::kShift, "MovePageDownAndModifySelection"},
    {K::kSpace, K::kOption, "InsertNonBreakingSpace"},
    {K::kSpace, K::kOption | K::kShift, "InsertNonBreakingSpace"},
    {K::kForwardDelete, K::kOption, "DeleteWordForward"},
    {K::kBackspace, K::kOption, "DeleteWordBackward"},
    {K::kLeft, K::kOption, "MoveWordLeft"},
    {K::kLeft, K::kOption | K::kShift, "MoveWordLeftAndModifySelection"},
    {K::kRight, K::kOption, "MoveWordRight"},
    {K::kRight, K::kOption | K::kShift, "MoveWordRightAndModifySelection"},
    {K::kLeft, K::kCommand, "MoveToBeginningOfLine"},
    {K::kLeft, K::kCommand | K::kShift, "MoveToBeginningOfLineAndModifySelection"},
    {K::kRight, K::kCommand, "MoveToEndOfLine"},
    {K::kRight, K::kCommand | K::kShift, "MoveToEndOfLineAndModifySelection"},
    {K::kLeft, K::kControl, "MoveToBeginningOfLine"},
    {K::kLeft, K::kControl | K::kShift, "MoveToBeginningOfLineAndModifySelection"},
    {K::kRight, K::kControl, "MoveToEndOfLine"},
    {K::kRight, K::kControl | K::kShift, "MoveToEndOfLineAndModifySelection"},
    {K::kUp, K::kOption, "MoveBackwardAndToBeginningOfParagraph"},
    {K::kUp, K::kOption | K::kShift, "MoveToBeginningOfParagraphAndModifySelection"},
    {K::kDown, K::kOption, "MoveForwardAndToEndOfParagraph"},
    {K::kDown, K::kOption | K::kShift, "MoveToEndOfParagraphAndModifySelection"},
    {K::kUp, K::kCommand, "MoveToBeginningOfDocument"},
    {K::kUp, K::kCommand | K::kShift, "MoveToBeginningOfDocumentAndModifySelection"},
    {K::kDown, K::kCommand, "MoveToEndOfDocument"},
    {K::kDown, K::kCommand | K::kShift, "MoveToEndOfDocumentAndModifySelection"},
    {K::kHome, 0, "MoveToBeginningOfDocument"},
    {K::kHome, K::kShift, "MoveToBeginningOfDocumentAndModifySelection"},
    {K::kEnd, 0, "MoveToEndOfDocument"},
    {K::kEnd, K::kShift, "MoveToEndOfDocumentAndModifySelection"},
};

enum class Enabled { kEditable, kSelectable, kClearable, kCopyable, kCuttable, kPasteable };

struct EditCommand {
    const char* name;
    Enabled predicate;
    int (*action)(RichEdit& field);
};

int moveSelection(RichEdit& field, int32_t start, int32_t end) {
    field.setSelection(start, end, false, false, true, false);
    return 1;
}

// The platform's clipboard here stores nothing and reports no text.
bool clipboardHasText() {
    return false;
}

constexpr EditCommand kEditCommands[] = {
    {"InsertSpace", Enabled::kEditable, [](RichEdit& f) { return f.typeChar(0x20); }},
    {"InsertNonBreakingSpace", Enabled::kEditable, [](RichEdit& f) { return f.typeChar(0xA0); }},
    {"InsertNewline", Enabled::kEditable,
     [](RichEdit& f) {
         if (!f.isMultiline())
             return 0;
         f.typeChar(kLineFeed);
         return 1;
     }},
    {"Clear", Enabled::kClearable,
     [](RichEdit& f) {
         f.deleteForward();
         return 1;
     }},
    {"ToggleInsert", Enabled::kEditable,
     [](RichEdit& f) {
         f.player()->setTextInputMode(f.player()->textInputMode() ^ 1);
         return 0;
     }},
    {"Copy", Enabled::kCopyable,
     [](RichEdit& f) {
         f.copySelection();
         return 1;
     }},
    {"Cut", Enabled::kCuttable,
     [](RichEdit& f) {
         f.cutSelection();
         return 1;
     }},
    {"Paste", Enabled::kPasteable,
     [](RichEdit& f) {
         f.pasteClipboard();
         return 1;
     }},
    {"SelectAll", Enabled::kSelectable,
     [](RichEdit& f) {
         f.selectAll(false);
         return 1;
     }},
    {"ForwardDelete", Enabled::kEditable,
     [](RichEdit& f) {
         f.deleteForward();
         return 1;
     }},
    {"BackwardDelete", Enabled::kEditable,
     [](RichEdit& f) {
         f.deleteBackward();
         return 1;
     }},
    {"DeleteWordForward", Enabled::kEditable,
     [](RichEdit& f) {
         f.deleteWordForward();
         return 1;
     }},
    {"DeleteWordBackward", Enabled::kEditable,
     [](RichEdit& f) {
         f.deleteWordBackward();
         return 1;
     }},
    {"MoveLeft", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(false, false);
         return 1;
     }},
    {"MoveLeftAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(false, true);
         return 1;
     }},
    {"MoveRight", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(false, false);
         return 1;
     }},
    {"MoveRightAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(false, true);
         return 1;
     }},
    {"MoveUp", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLine(-1, false);
         return 1;
     }},
    {"MoveUpAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLine(-1, true);
         return 1;
     }},
    {"MoveDown", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLine(1, false);
         return 1;
     }},
    {"MoveDownAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLine(1, true);
         return 1;
     }},
    {"MoveWordLeft", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(true, false);
         return 1;
     }},
    {"MoveWordLeftAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(true, true);
         return 1;
     }},
    {"MoveWordRight", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(true, false);
         return 1;
     }},
    {"MoveWordRightAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(true, true);
         return 1;
     }},
    {"MoveToBeginningOfLine", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveToLineEdge(false, false);
         return 1;
     }},
    {"MoveToBeginningOfLineAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveToLineEdge(false, true);
         return 1;
     }},
    {"MoveToEndOfLine", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveToLineEdge(true, false);
         return 1;
     }},
    {"MoveToEndOfLineAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveToLineEdge(true, true);
         return 1;
     }},
    {"MoveUpByPageAndModifyCaret", Enabled::kSelectable,
     [](RichEdit& f) {
         f.movePage(-1, false);
         return 1;
     }},
    {"MoveDownByPageAndModifyCaret", Enabled::kSelectable,
     [](RichEdit& f) {
         f.movePage(1, false);
         return 1;
     }},
    {"MovePageUpAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.movePage(-1, true);
         return 1;
     }},
    {"MovePageDownAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.movePage(1, true);
         return 1;
     }},
    {"MoveBackwardAndToBeginningOfParagraph", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(false, false);
         const int32_t start = f.getFirstCharInParagraph(f.selectionStart());
         return moveSelection(f, start, start);
     }},
    {"MoveBackwardAndToBeginningOfParagraphAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveLeft(false, false);
         return moveSelection(f, f.getFirstCharInParagraph(f.selectionStart()), f.selectionEnd());
     }},
    {"MoveForwardAndToEndOfParagraph", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(false, false);
         const int32_t end = f.getParagraphEnd(f.selectionEnd());
         return moveSelection(f, end, end);
     }},
    {"MoveForwardAndToEndOfParagraphAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         f.moveRight(false, false);
         return moveSelection(f, f.selectionStart(), f.getParagraphEnd(f.selectionEnd()));
     }},
    {"MoveToBeginningOfParagraph", Enabled::kSelectable,
     [](RichEdit& f) {
         const int32_t start = f.getFirstCharInParagraph(f.selectionStart());
         return moveSelection(f, start, start);
     }},
    {"MoveToBeginningOfParagraphAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) {
         return moveSelection(f, f.getFirstCharInParagraph(f.selectionStart()), f.selectionEnd());
     }},
    {"MoveToEndOfParagraph", Enabled::kSelectable,
     [](RichEdit& f) {
         const int32_t end = f.getParagraphEnd(f.selectionEnd());
         return moveSelection(f, end, end);
     }},
    {"MoveToEndOfParagraphAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) { return moveSelection(f, f.selectionStart(), f.getParagraphEnd(f.selectionEnd())); }},
    {"MoveToBeginningOfDocument", Enabled::kSelectable, [](RichEdit& f) { return moveSelection(f, 0, 0); }},
    {"MoveToBeginningOfDocumentAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) { return moveSelection(f, 0, f.selectionEnd()); }},
    {"MoveToEndOfDocument", Enabled::kSelectable,
     [](RichEdit& f) { return moveSelection(f, f.textLength(), f.textLength()); }},
    {"MoveToEndOfDocumentAndModifySelection", Enabled::kSelectable,
     [](RichEdit& f) { return moveSelection(f, f.selectionStart(), f.textLength()); }},
};

bool isSpaceOrHyphenUnit(uint16_t code) {
    return code == 0x20 || code == 0x2D;
}

}  // namespace

// ---- Predicates ----

bool RichEdit::isEditable() const {
    return !isReadOnlyOrStyled();
}

bool RichEdit::isSelectable() const {
    return (m_flags & kNoSelect) == 0;
}

bool RichEdit::canClear() const {
    return isEditable() && m_selStart != m_selEnd;
}

bool RichEdit::canCopy() const {
    return !isPassword() && m_selStart != m_selEnd;
}

bool RichEdit::canCut() const {
    return canCopy() && isEditable();
}

bool RichEdit::canPaste() const {
    return isEditable() && clipboardHasText();
}

// ---- Keys and commands ----

int RichEdit::handleKey(const EditKeyEvent& event) {
    const int used = keyResult(event);
    if (used != 0)
        restartCaretBlink();
    return used;
}

int RichEdit::keyResult(const EditKeyEvent& event) {
    if (event.commandKey) {
        const uint8_t modifiers = event.modifiers & (K::kControl | K::kOption | K::kShift | K::kCommand);
        for (const KeyBinding& binding : kKeyBindings) {
            if (binding.keyCode == event.keyCode && binding.modifiers == modifiers)
                return runEditCommand(binding.command);
        }
        return 0;
    }
    if (event.modifiers & K::kCommand)
        return 0;
    if (isReadOnlyOrStyled())
        return 0;
    const int typed = typeChar(event.charCode);
    scrollToCaret();
    return typed;
}

int RichEdit::runEditCommand(const char* name) {
    if (name == nullptr)
        return 0;
    const std::string_view wanted(name);
    for (const EditCommand& command : kEditCommands) {
        if (wanted != command.name)
            continue;
        bool enabled = false;
        switch (command.predicate) {
            case Enabled::kEditable:
                enabled = isEditable();
                break;
            case Enabled::kSelectable:
                enabled = isSelectable();
                break;
            case Enabled::kClearable:
                enabled = canClear();
                break;
            case Enabled::kCopyable:
                enabled = canCopy();
                break;
            case Enabled::kCuttable:
                enabled = canCut();
                break;
            case Enabled::kPasteable:
                enabled = canPaste();
                break;
        }
        return enabled ? command.action(*this) : 0;
    }
    return 0;
}

// ---- Movement ----

int32_t RichEdit::wordStartBefore(int32_t position) {
    int32_t p = position;
    while (p > 0 && isWordBoundary(p - 1)) {
        EChar c{};
        charAt(p - 1, &c);
        p--;
        if (!isSpaceOrHyphenUnit(c.code)) {
            p++;
            break;
        }
    }
    while (p > 0 && !isWordBoundary(p - 1))
        p--;
    return p;
}

int32_t RichEdit::wordEndAfter(int32_t position) {
    int32_t p = position;
    EChar c{};
    while (p < m_textLength && charAt(p, &c) && isSpaceOrHyphenUnit(c.code) && isWordBoundary(p))
        p++;
    while (p < m_textLength && !isWordBoundary(p))
        p++;
    if (p < m_textLength && charAt(p, &c) && isSpaceOrHyphenUnit(c.code))
        return p;
    return std::min(p + 1, m_textLength);
}

void RichEdit::moveLeft(bool word, bool extend) {
    if (!isSelectable())
        return;
    int32_t caret = m_selEnd;
    if (word)
        caret = wordStartBefore(caret);
    else if (m_selStart == m_selEnd || extend)
        caret = std::max(caret - 1, 0);
    else if (m_selStart < caret)
        caret = m_selStart;
    setSelection(extend ? m_selStart : caret, caret, true, false, true, false);
}

void RichEdit::moveRight(bool word, bool extend) {
    if (!isSelectable())
        return;
    int32_t caret = m_selEnd;
    if (word) {
        caret = wordEndAfter(caret);
        EChar c{};
        while (caret < m_textLength && charAt(caret, &c) &&
               (c.code == 0x09 || c.code == kLineFeed || c.code == kCarriageReturn || c.code == 0x20))
            caret++;
    } else if (m_selStart == m_selEnd || extend) {
        caret = std::min(caret + 1, m_textLength);
    } else if (m_selStart > caret) {
        caret = m_selStart;
    }
    setSelection(extend ? m_selStart : caret, caret, true, false, true, false);
}

void RichEdit::moveLine(int32_t step, bool extend) {
    if (!isSelectable())
        return;
    int32_t line;
    int32_t offset;
    findLine(m_selEnd, &line, &offset);
    const int32_t target = std::clamp(line + step, 0, std::max(m_lineCount - 1, 0));
    const int32_t caret = charIndexOf(target, offset);
    setSelection(extend ? m_selStart : caret, caret, false, false, true, false);
}

void RichEdit::movePage(int32_t direction, bool extend) {
    if (!isSelectable())
        return;
    const int32_t page = visibleLineCount();
    setScrollV(std::max(0, std::min(maxScrollV(), m_scrollV + direction * page)));
    int32_t line;
    int32_t offset;
    findLine(m_selEnd, &line, &offset);
    const int32_t target = line + direction * page;
    int32_t caret;
    if (target < 0)
        caret = 0;
    else if (target >= m_lineCount)
        caret = m_textLength;
    else
        caret = charIndexOf(target, std::min(offset, lineLengthAt(target)));
    setSelection(extend ? m_selStart : caret, caret, false, false, true, false);
}

void RichEdit::moveToLineEdge(bool end, bool extend) {
    if (!isSelectable())
        return;
    int32_t line;
    int32_t offset;
    findLine(m_selEnd, &line, &offset);
    const int32_t caret = charIndexOf(line, end ? lineLengthAt(line) : 0);
    setSelection(extend ? m_selStart : caret, caret, true, false, true, false);
}

// ---- Deleting ----

void RichEdit::deleteEdited(int32_t from, int32_t to) {
    if (isReadOnlyOrStyled())
        return;
    from = std::clamp(from, 0, m_textLength);
    to = std::clamp(to, 0, m_textLength);
    if (from < to) {
        deleteRange(from, to);
        setSelection(from, from, true, false, true, true);
        raiseChange();
    }
    scrollToCaret();
}

void RichEdit::deleteForward() {
    const int32_t from = std::min(m_selStart, m_selEnd);
    const int32_t to = m_selStart == m_selEnd ? from + 1 : std::max(m_selStart, m_selEnd);
    deleteEdited(from, to);
}

void RichEdit::deleteBackward() {
    const int32_t to = std::max(m_selStart, m_selEnd);
    const int32_t from = m_selStart == m_selEnd ? to - 1 : std::min(m_selStart, m_selEnd);
    deleteEdited(std::max(from, 0), to);
}

void RichEdit::deleteWordForward() {
    deleteEdited(std::min(m_selStart, m_selEnd), wordEndAfter(std::max(m_selStart, m_selEnd)));
}

void RichEdit::deleteWordBackward() {
    deleteEdited(wordStartBefore(std::min(m_selStart, m_selEnd)), std::max(m_selStart, m_selEnd));
}

// ---- Clipboard and whole selection ----

void RichEdit::copySelection() {
    // The platform clipboard keeps nothing: the copy has no effect.
}

void RichEdit::cutSelection() {
    if (!isEditable())
        return;
    copySelection();
    deleteEdited(std::min(m_selStart, m_selEnd), std::max(m_selStart, m_selEnd));
}

int RichEdit::pasteClipboard() {
    // No clipboard text can be read here, so nothing is inserted.
    return 1;
}

void RichEdit::selectAll(bool keepScroll) {
    if (!isSelectable())
        return;
    setSelection(0, m_textLength, true, false, true, false);
    if (!keepScroll)
        setScrollH(0);
}
