// The view's part in moving the text-field focus: the client's hooks, the
// soft keyboard, and the script object that lost the focus last.
#include "display/DisplayList.h"
#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "memory/RCObject.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"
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

void View::setLastFocusOutObject(Nerith::ScriptInstance* object) {
    if (object == m_lastFocusOut)
        return;
    // The view lives outside the collected heap: the count keeps the object
    // from the zero-count reaper, the root from the marker.
    if (object != nullptr) {
        object->incrementRef();
        if (m_lastFocusOutRoot == nullptr)
            m_lastFocusOutRoot.reset(
                new TXgc::GCRoot(TXgc::GCBase::gcOf(object), &m_lastFocusOut, sizeof m_lastFocusOut));
    }
    Nerith::ScriptInstance* old = m_lastFocusOut;
    m_lastFocusOut = object;
    if (old != nullptr)
        old->decrementRef();
    if (object == nullptr)
        m_lastFocusOutRoot.reset();
}

}  // namespace coreplayer
