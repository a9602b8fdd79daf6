// The view's part in text input: the client's hooks as the text-field
// focus moves, the soft keyboard, the script object that lost the focus
// last, and the commit of the text the platform gathered.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "memory/RCObject.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
#include "text/field/RichEdit.h"
#include "vm/objects/ScriptInstance.h"

namespace coreplayer {

void View::onTextFocusChange(bool handled) {
    m_client->onTextFocusChange(handled);
}

bool View::hasSoftKeyboard() const {
    return m_client->hasSoftKeyboard();
}

bool View::hideSoftKeyboard() {
    return m_client->hideSoftKeyboard();
}

bool View::showSoftKeyboard() {
    return m_client->showSoftKeyboard();
}

bool View::showKeyboardForTextField(SObject* field) {
    const RichEdit* engine = RichEdit::forNode(field);
    if (engine == nullptr || engine->isReadOnlyOrStyled())
        return false;
    return m_client->showSoftKeyboard();
}

void View::HeldObject::set(Nerith::ScriptInstance* value) {
    if (value == object)
        return;
    // The view lives outside the collected heap: the count keeps the object
    // from the zero-count reaper, the root from the marker.
    if (value != nullptr) {
        value->incrementRef();
        if (root == nullptr)
            root.reset(new TXgc::GCRoot(TXgc::GCBase::gcOf(value), &object, sizeof object));
    }
    Nerith::ScriptInstance* old = object;
    object = value;
    if (old != nullptr)
        old->decrementRef();
    if (value == nullptr)
        root.reset();
}

void View::setLastFocusOutObject(Nerith::ScriptInstance* object) {
    m_lastFocusOut.set(object);
}

void View::setImeClient(Nerith::ScriptInstance* client) {
    m_inputMethodClient.set(client);
}

void View::commitTextInput() {
    if (m_textInputSuppressed || m_client->handlesTextInput())
        return;
    if (m_client->commitsOnlyToAnInputMethodClient() && m_inputMethodClient.object == nullptr)
        return;
    CorePlayer* player = m_displayList->player();
    if (player == nullptr)
        return;
    const std::u16string& text = m_textInputState.pending;
    PlayerEntryGuard guard(player);
    const bool committed = guard.run([&] {
        SObject* focus = m_displayList->focusNode();
        if (focus == nullptr)
            return;
        const auto count = int32_t(text.size());
        if (RichEdit* field = RichEdit::forNode(focus)) {
            if (field->insertTextInput(reinterpret_cast<const uint16_t*>(text.data()), count) != 0)
                focus->setDirty(SObject::kNeedsRedraw);
            return;
        }
        player->dispatchTextInput(m_displayList, text.data(), count);
    });
    if (committed)
        m_textInputState.pending.clear();
}

}  // namespace coreplayer
