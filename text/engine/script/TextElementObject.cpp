#include "text/engine/script/TextElementObject.h"

#include <string>

#include "player/script/PlayerToplevel.h"
#include "text/engine/script/TextBlockObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

TextElementClass::TextElementClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextElementObject>) {}

Nerith::ClassClosure* TextElementClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextElementClass>(classTable);
}

bool TextElementObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ContentElementObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_text.value());
    return more;
}

int32_t TextElementObject::textLength() {
    return m_text.value() != nullptr ? m_text.value()->length() : 0;
}

void TextElementObject::set_text(Nerith::String* value) {
    m_text.set(this, value);
    if (block() != nullptr)
        block()->invalidateFrom(beginIndex(), true);
}

void TextElementObject::replace(int32_t beginIndex, int32_t endIndex, Nerith::String* newText, bool invalidate) {
    Nerith::String* text = m_text.value();
    if (text == nullptr) {
        if (beginIndex != 0 || endIndex != 0)
            toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
        if (invalidate)
            set_text(newText);
        else
            m_text.set(this, newText);
        return;
    }
    if (beginIndex == endIndex && (newText == nullptr || newText->length() == 0))
        return;
    const int32_t length = text->length();
    if (beginIndex < 0 || beginIndex > length || endIndex < 0 || endIndex > length)
        toplevel()->throwRangeError(Nerith::kErrorIndexOutOfBounds);
    const Nerith::UTF16Text units(text);
    std::u16string replaced(units.units(), size_t(beginIndex));
    if (newText != nullptr) {
        const Nerith::UTF16Text inserted(newText);
        replaced.append(inserted.units(), size_t(inserted.length()));
    }
    replaced.append(units.units() + endIndex, size_t(length - endIndex));
    m_text.set(this, core()->newStringUTF16(replaced.data(), int32_t(replaced.size())));
    if (invalidate && block() != nullptr)
        block()->invalidateFrom(beginIndex + this->beginIndex(), true);
}

}  // namespace PlayerScript
