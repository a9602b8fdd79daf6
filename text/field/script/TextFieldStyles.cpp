// TextField's style sheet: attaching one re-reads the text through it; while
// one is attached script may not change the text or its formats directly.
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/RichEdit.h"
#include "text/field/script/StyleSheetObject.h"
#include "text/field/script/TextFieldObject.h"

namespace PlayerScript {

Nerith::ScriptInstance* TextFieldObject::get_styleSheet() {
    auto* ref = static_cast<StyleSheetRef*>(field()->getStyleSheet());
    return ref != nullptr ? ref->sheet() : nullptr;
}

void TextFieldObject::set_styleSheet(Nerith::ScriptInstance* value) {
    RichEdit* f = field();
    f->setStyleSheet(value != nullptr ? StyleSheetRef::create(gc(), static_cast<StyleSheetObject*>(value))
                                      : nullptr);
    f->computeAutoSizeBounds();
    markDirty();
}

void TextFieldObject::refuseWhenStyled() {
    if (field()->hasStyleSheet())
        PlayerToplevel::of(this)->throwIllegalOperationError(kErrorFieldHasStyleSheet);
}

}  // namespace PlayerScript
