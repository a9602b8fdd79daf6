// The events a text field's engine raises through its display object.
#include "PlayerLibraryConstants.h"
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "text/field/RichEdit.h"

namespace {

void raise(SObject* node, const char* type, bool bubbles) {
    if (node == nullptr || node->scriptObject() == nullptr)
        return;
    // The script object of a node is always a display object.
    auto* dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(node->scriptObject());
    if (!dispatcher->canDispatch())
        return;
    PlayerScript::dispatchSimpleEvent(dispatcher, dispatcher->playerCore()->internCString(type), bubbles,
                                      false);
}

}  // namespace

void RichEdit::raiseChange() {
    if (m_object != nullptr && m_object->scriptObject() == nullptr) {
        queueLegacyChanged();
        return;
    }
    raise(m_object, "change", true);
}

void RichEdit::raiseScroll() {
    if (m_object != nullptr && m_object->scriptObject() == nullptr) {
        queueLegacyScroller();
        return;
    }
    raise(m_object, "scroll", false);
}

void RichEdit::raiseLink(const char* text) {
    SObject* node = m_object;
    if (node == nullptr || node->scriptObject() == nullptr)
        return;
    auto* dispatcher = static_cast<PlayerScript::EventDispatcherObject*>(node->scriptObject());
    if (!dispatcher->canDispatch())
        return;
    PlayerScript::PlayerAvmCore* core = dispatcher->playerCore();
    PlayerScript::dispatchEventOfClass(dispatcher, PlayerScript::PlayerLibraryAbc::TextEvent::kClassId,
                                       core->playerString(PlayerScript::kPlayerStringLink), true, false,
                                       {Nerith::stringValue(core->newStringUTF8(text))});
}
