// The text-field focus (the field that holds the caret): moving it, with
// or without the Selection focus, keeps the focus frame on it and tells
// the platform view when text input starts and ends.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "text/field/RichEdit.h"

bool CorePlayer::changeFocus(DisplayList* list, SObject* field, bool withSelection) {
    if (list == nullptr || field == list->textFocus())
        return false;
    // The notices below run script that may destroy the field.
    TXgc::GCWeakRef* fieldRef = field != nullptr ? TXgc::GCBase::of(field)->getWeakRef(field) : nullptr;
    coreplayer::View* view = list->view();
    coreplayer::ViewClient* client = view != nullptr ? view->client() : nullptr;
    if (client != nullptr && (!view->isFullScreen() || (m_fullScreenTextInput && !m_fullScreenTextInputSuppressed)))
        client->setTextInputActive(true);
    if (withSelection)
        setSelectionFocus(list, field, 0);
    else if (view != nullptr && list->textFocus() != nullptr)
        view->onTextFocusChange(false);
    if (fieldRef != nullptr && fieldRef->getAs<SObject>() == nullptr)
        return false;

    bool changed = DisplayList::isInputText(list->textFocus());
    list->setTextFocus(field);
    bool keep = client == nullptr || client->keepsTextInput();
    if (field != nullptr) {
        if (DisplayList::isInputText(field))
            changed = true;
        else if (client != nullptr)
            client->onSelectableTextFocus();
        const RichEdit* engine = RichEdit::forNode(field);
        if (engine != nullptr && engine->isPassword())
            keep = false;
        list->setFocusRect(field, list->surfaceBoundsOf(field));
    } else {
        if (client != nullptr)
            client->onEditTextSelectionChanged(false);
        list->setFocusRect(nullptr, SRECT::empty());
    }
    if (client != nullptr && !keep)
        client->setTextInputActive(false);
    return changed;
}
