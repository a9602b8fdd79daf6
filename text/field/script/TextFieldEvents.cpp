// The events a text field's engine raises through its display object.
#include "display/SObject.h"
#include "player/script/PlayerAvmCore.h"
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
    raise(m_object, "change", true);
}

void RichEdit::raiseScroll() {
    raise(m_object, "scroll", false);
}
