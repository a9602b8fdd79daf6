// TextField's selection natives, its measures in pixels and its hit tests.
#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/numbers/MathUtils.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

// Code with this compatibility selects as older players did.
constexpr uint32_t kLegacySelection = 0x20;

Nerith::ScriptInstance* newOfClass(PlayerToplevel* toplevel, uint32_t classId,
                                   std::initializer_list<double> values) {
    Nerith::ClassClosure* cls = toplevel->playerClass(classId);
    Nerith::TaggedValue argv[8] = {cls->toValue()};
    uint32_t argc = 0;
    for (double value : values)
        argv[++argc] = toplevel->core()->doubleToValue(value);
    return Nerith::scriptObjectOf(cls->construct(argc, argv));
}

}  // namespace

bool TextFieldObject::hasKeyboardFocus() const {
    const RichEdit* f = field();
    return f != nullptr && f->hasKeyboardFocus();
}

double TextFieldObject::toPixels(int32_t twips) {
    RichEdit* f = field();
    f->updateTransform();
    return f->twipsToPixels(twips);
}

// ---- Selection ----

int32_t TextFieldObject::get_selectionBeginIndex() {
    RichEdit* f = field();
    return hasKeyboardFocus() ? std::min(f->selectionStart(), f->selectionEnd())
                              : std::min(f->lastSelectionStart(), f->lastSelectionEnd());
}

int32_t TextFieldObject::get_selectionEndIndex() {
    RichEdit* f = field();
    return hasKeyboardFocus() ? std::max(f->selectionStart(), f->selectionEnd())
                              : std::max(f->lastSelectionStart(), f->lastSelectionEnd());
}

int32_t TextFieldObject::get_caretIndex() {
    RichEdit* f = field();
    return hasKeyboardFocus() ? f->selectionEnd() : f->lastSelectionEnd();
}

void TextFieldObject::setSelection(int32_t beginIndex, int32_t endIndex) {
    RichEdit* f = field();
    // A field on a stage shows its selection only with the focus or when
    // it always shows it.
    bool shown = true;
    if (node() != nullptr && node()->getDisplayList() != nullptr)
        shown = hasKeyboardFocus() || f->alwaysShowSelection();
    const bool empty = beginIndex == 0 && endIndex == 0;
    if (core()->currentCompatibilityFlags() & kLegacySelection) {
        f->setSelection(beginIndex, endIndex, false, !shown, true, false);
        return;
    }
    const int32_t savedStart = f->lastSelectionStart();
    const int32_t savedEnd = f->lastSelectionEnd();
    if (shown) {
        f->setSelection(beginIndex, endIndex, false, false, true, false);
    } else {
        const int32_t start = std::min(f->selectionStart(), f->selectionEnd());
        const int32_t end = std::max(f->selectionStart(), f->selectionEnd());
        f->setSelection(beginIndex, endIndex, false, false, true, false);
        const int32_t chosenStart = f->selectionStart();
        const int32_t chosenEnd = f->selectionEnd();
        f->setSelection(start, end, false, false, true, false);
        f->setLastSelection(chosenStart, chosenEnd);
    }
    // A 0..0 selection does not replace the saved one.
    if (empty)
        f->setLastSelection(savedStart, savedEnd);
    markDirty();
}

bool TextFieldObject::get_alwaysShowSelection() {
    return field()->alwaysShowSelection();
}

void TextFieldObject::set_alwaysShowSelection(bool value) {
    RichEdit* f = field();
    if (value == f->alwaysShowSelection())
        return;
    if (!hasKeyboardFocus()) {
        if (value) {
            const bool none = f->lastSelectionStart() < 0 && f->lastSelectionEnd() < 0;
            f->setSelection(none ? 0 : f->lastSelectionStart(),
                            none ? f->textLength() : f->lastSelectionEnd(), false, false, true, false);
        } else {
            f->setLastSelection(f->selectionStart(), f->selectionEnd());
            f->setSelection(0, 0, false, false, true, false);
        }
        markDirty();
    }
    f->setAlwaysShowSelection(value);
}

Nerith::String* TextFieldObject::get_textInteractionMode() {
    const RichEdit* f = field();
    return core()->internStringUTF8(f != nullptr && f->interactionMode() == 1 ? "selection" : "normal");
}

// ---- Measures ----

double TextFieldObject::get_textWidth() {
    return toPixels(field()->textWidth());
}

double TextFieldObject::get_textHeight() {
    return toPixels(field()->textHeight());
}

Nerith::ScriptInstance* TextFieldObject::getCharBoundaries(int32_t charIndex) {
    RichEdit* f = field();
    f->updateTransform();
    SRECT box;
    if (!f->getCharBoundaries(charIndex, &box, false))
        return nullptr;
    return newOfClass(
        PlayerToplevel::of(this), PlayerLibraryAbc::Rectangle::kClassId,
        {box.xmin / 20.0, box.ymin / 20.0, (box.xmax - box.xmin) / 20.0, (box.ymax - box.ymin) / 20.0});
}

Nerith::ScriptInstance* TextFieldObject::getLineMetrics(int32_t lineIndex) {
    RichEdit* f = field();
    TextLineMetricsRecord metrics;
    f->updateTransform();
    if (!f->getLineMetrics(lineIndex, &metrics))
        PlayerToplevel::of(this)->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    return newOfClass(
        PlayerToplevel::of(this), PlayerLibraryAbc::TextLineMetrics::kClassId,
        {metrics.x, metrics.width, metrics.height, metrics.ascent, metrics.descent, metrics.leading});
}

int32_t TextFieldObject::getCharIndexAtPoint(double x, double y) {
    field()->updateTransform();
    return field()->getCharIndexAtPoint(x, y);
}

int32_t TextFieldObject::getCharIndexNearestPoint(double x, double y) {
    field()->updateTransform();
    return field()->getCharIndexNearestPoint(x, y);
}

int32_t TextFieldObject::getLineIndexAtPoint(double x, double y) {
    field()->updateTransform();
    return field()->getLineIndexAtPoint(x, y);
}

// ---- Horizontal scrolling ----

int32_t TextFieldObject::get_scrollH() {
    return int32_t(toPixels(field()->scrollH()));
}

void TextFieldObject::set_scrollH(int32_t value) {
    RichEdit* f = field();
    f->setFlags(f->flags() | RichEdit::kHorizontalScroll);
    f->updateTransform();
    f->setScrollH(Nerith::saturatingDoubleToInt32(value * 20.0));
    markDirty();
}

int32_t TextFieldObject::get_maxScrollH() {
    return int32_t(toPixels(field()->maxScrollH()));
}

}  // namespace PlayerScript
