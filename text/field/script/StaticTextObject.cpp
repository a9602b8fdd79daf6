#include "text/field/script/StaticTextObject.h"

#include <cstdint>
#include <string>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/StaticText.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

StaticTextClass::StaticTextClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<StaticTextObject>) {}

Nerith::ClassClosure* StaticTextClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StaticTextClass>(classTable);
}

Nerith::String* StaticTextObject::get_text() {
    SObject* own = node();
    if (own == nullptr || own->character() == nullptr || own->character()->movie() == nullptr)
        return nullptr;
    // Lines are told apart from SWF 10 on; before, the glyphs run together.
    const bool lines = own->character()->movie()->getSwfVersion() >= 10;
    std::u16string text;
    bool multiline = false;
    if (!StaticText::getText(*own, 0, INT32_MAX, lines ? u"\n" : nullptr, text, multiline))
        return nullptr;
    return core()->newStringUTF16(text.c_str(), int32_t(text.size()));
}

}  // namespace PlayerScript
