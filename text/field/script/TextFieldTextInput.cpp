// The text-input interface: the platform's text input (a soft keyboard)
// edits the field that holds the player's keyboard focus, whichever field
// object it calls, and so does the input method's marked text.
#include <algorithm>
#include <string>

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFieldObject.h"

namespace PlayerScript {

namespace {

// The box edge left of a missing character.
constexpr int32_t kNoEdge = 0x7FFFFFF;

}  // namespace

TextFieldObject* TextFieldObject::focusedTextField() const {
    const RichEdit* own = field();
    DisplayList* list = own && own->player() ? own->player()->displayList() : nullptr;
    SObject* focus = list ? list->focusNode() : nullptr;
    if (RichEdit::forNode(focus) == nullptr)
        return nullptr;
    return static_cast<TextFieldObject*>(focus->scriptObject());
}

int TextFieldObject::insertText(const char16_t* units, int32_t count) {
    TextFieldObject* target = focusedTextField();
    RichEdit* f = target ? target->field() : nullptr;
    if (f == nullptr || f->typeText(reinterpret_cast<const uint16_t*>(units), count) == 0)
        return 0;
    target->markDirty();
    return 1;
}

bool TextFieldObject::getSelection(int32_t* begin, int32_t* end, bool* editable) {
    TextFieldObject* target = focusedTextField();
    if (target == nullptr)
        return false;
    RichEdit* f = target->field();
    *begin = std::min(f->selectionStart(), f->selectionEnd());
    *end = std::max(f->selectionStart(), f->selectionEnd());
    *editable = f->isEditable();
    return *end >= *begin;
}

bool TextFieldObject::getText(int32_t begin, int32_t end, std::u16string& out) {
    TextFieldObject* target = focusedTextField();
    if (target == nullptr || begin > end)
        return false;
    RichEdit* f = target->field();
    begin = std::clamp(begin, 0, f->textLength());
    end = std::clamp(end, 0, f->textLength());
    out.clear();
    EChar c{};
    for (int32_t i = begin; i < end && f->charAt(i, &c); i++)
        out.push_back(char16_t(c.code));
    return true;
}

bool TextFieldObject::getCharBounds(int32_t index, SRECT* out) {
    TextFieldObject* target = focusedTextField();
    if (target == nullptr)
        return false;
    RichEdit* f = target->field();
    f->updateTransform();
    SRECT box;
    if (!f->getCharBoundaries(index, &box, false))
        return false;
    box.xmin -= f->scrollH();
    box.xmax -= f->scrollH();
    if (f->swfVersion() <= 12 && box.xmin != kNoEdge) {
        const int32_t above = f->scrolledHeight();
        box.ymin -= above;
        box.ymax -= above;
    }
    *out = {box.xmin / 20, box.xmax / 20, box.ymin / 20, box.ymax / 20};
    return true;
}

void TextFieldObject::setComposition(const char16_t* units, int32_t count, int32_t selStart, int32_t selEnd) {
    TextFieldObject* target = focusedTextField();
    if (target == nullptr)
        return;
    target->field()->setComposition(reinterpret_cast<const uint16_t*>(units), count, selStart, selEnd);
    target->markDirty();
}

void TextFieldObject::commitComposition(const char16_t* units, int32_t count) {
    TextFieldObject* target = focusedTextField();
    if (target == nullptr)
        return;
    target->field()->insertFromTextInput(reinterpret_cast<const uint16_t*>(units), count);
    target->markDirty();
}

bool TextFieldObject::getCompositionRange(int32_t* start, int32_t* end) {
    *start = 0;
    *end = 0;
    TextFieldObject* target = focusedTextField();
    if (target == nullptr)
        return false;
    target->field()->getComposition(start, end);
    return *start < *end;
}

}  // namespace PlayerScript
