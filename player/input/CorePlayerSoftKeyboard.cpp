// The soft keyboard after a release: the pointer has the last word on it.
// A release on the focused input field (or on a focused object that asks
// for a keyboard) raises it; a focus elsewhere puts it away, which also
// ends a platform's native editing of the field that had it.
#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/InteractiveObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/PlayerClassCheck.h"
#include "player/view/View.h"
#include "text/field/RichEdit.h"

bool CorePlayer::asksForSoftKeyboard(Nerith::ScriptInstance* object) {
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(avmCore());
    return core != nullptr &&
           PlayerScript::isPlayerClassInstance(core, object,
                                               PlayerScript::PlayerLibraryAbc::InteractiveObject::kClassId) &&
           static_cast<PlayerScript::InteractiveObject*>(object)->get_needsSoftKeyboard();
}

void CorePlayer::settleSoftKeyboardAfterRelease(DisplayList* list, SObject* releasedOn) {
    coreplayer::View* view = list->view();
    if (view == nullptr || !view->hasSoftKeyboard())
        return;
    SObject* focus = list->focusNode();
    const RichEdit* field = RichEdit::forNode(focus);
    if (field == nullptr || field->isReadOnlyOrStyled()) {
        // The place of a shown keyboard would go to the player's keyboard
        // area, which no platform here keeps.
        if (focus == nullptr || focus != releasedOn || !asksForSoftKeyboard(focus->scriptObject()))
            view->hideSoftKeyboard();
        else
            view->showSoftKeyboard();
    } else if (focus == releasedOn) {
        view->showKeyboardForTextField(focus);
    }
    if (m_showSoftKeyboard) {
        view->hideSoftKeyboard();
        m_showSoftKeyboard = false;
    }
}
