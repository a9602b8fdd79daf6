// The Selection focus of a display list as legacy code sees it: the object
// that loses it hears "onKillFocus" with the new one, the one that gains it
// "onSetFocus" with the old one, and the listeners of "Selection" hear
// "onSetFocus" with both; only then do the script objects hear "focusOut"
// and "focusIn", with the soft keyboard settled between the two. Content
// that carries the application-root mark takes no part in the legacy
// notices: its objects are passed as null.
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/legacy/ClipNames.h"
#include "player/view/View.h"

namespace {

// The application's own root content: the player's root, run as the
// application.
bool isApplicationRoot(ScriptPlayer* content) {
    ScriptObject* root = content != nullptr && content->isPlayersOwn() ? content->legacyObject() : nullptr;
    SecurityContext* context = root != nullptr ? root->securityContext() : nullptr;
    return context != nullptr && context->isApplicationContext();
}

// The clip value legacy code gets for a focus node, else null.
ScriptAtom focusClipOf(SObject* node) {
    ScriptThread* timeline = clipTimelineOf(node);
    if (timeline == nullptr || isApplicationRoot(timeline->scriptPlayer()))
        return ScriptAtom::null();
    ScriptAtom clip;
    clip.setMovieClip(timeline);
    return clip.isMovieClip() ? clip : ScriptAtom::null();
}

// Calls the clip's handler with one argument under the clip's context.
void notifyFocusClip(CorePlayer& player, ScriptAtom clip, const char* handler, ScriptAtom argument) {
    ScriptObject* object = player.atomToObject(clip);
    if (object == nullptr)
        return;
    CurrentSecurityContextScope scope(&player, object->securityContext());
    ActionScriptStack& stack = player.legacyStack(0);
    const uint32_t top = stack.top();
    stack.push(argument);
    if (player.callMethodByName(object, nullptr, handler, 1) == 1)
        player.processActionQueues(0);
    stack.popTo(top);
}

TXgc::GCWeakRef* weakRefOf(SObject* node) {
    return node != nullptr ? TXgc::GCBase::of(node)->getWeakRef(node) : nullptr;
}

SObject* aliveOf(TXgc::GCWeakRef* ref) {
    return ref != nullptr ? ref->getAs<SObject>() : nullptr;
}

Nerith::ScriptInstance* scriptObjectOf(SObject* node) {
    return node != nullptr ? node->scriptObject() : nullptr;
}

}  // namespace

void CorePlayer::setSelectionFocus(DisplayList* list, SObject* node, int32_t keyCode) {
    if (list == nullptr || node == list->focusNode())
        return;
    CurrentSecurityContextScope noContext(this, nullptr);
    SObject* old = list->focusNode();
    const ScriptAtom oldClip = focusClipOf(old);
    ScriptAtom newClip = node != nullptr && node->getDisplayList() == list ? focusClipOf(node) : ScriptAtom::null();
    TXgc::GCWeakRef* oldRef = weakRefOf(old);
    TXgc::GCWeakRef* newRef = weakRefOf(node);
    DisplayList* oldList = old != nullptr ? old->getDisplayList() : nullptr;
    if (oldClip.isMovieClip())
        notifyFocusClip(*this, oldClip, "onKillFocus", newClip);
    if (newRef != nullptr && aliveOf(newRef) == nullptr) {
        node = nullptr;
        newClip = ScriptAtom::null();
    }
    coreplayer::View* view = list->view();
    if (old != nullptr && view != nullptr)
        view->onTextFocusChange(false);
    list->recordStageFocus(node);
    if (newClip.isMovieClip())
        notifyFocusClip(*this, newClip, "onSetFocus", oldClip);
    const ScriptAtom arguments[2] = {oldClip, newClip};
    if (old != nullptr) {
        broadcastLegacyEvent("Selection", "onSetFocus", arguments, 2, 0, true, oldList);
        DisplayList* newList = aliveOf(newRef) != nullptr ? node->getDisplayList() : nullptr;
        if (newList != nullptr && newList != oldList)
            broadcastLegacyEvent("Selection", "onSetFocus", arguments, 2, 0, true, newList);
    } else {
        broadcastLegacyEvent("Selection", "onSetFocus", arguments, 2, 0, false, nullptr);
    }

    // The script objects hear of the change last, after every legacy notice.
    SObject* oldAlive = aliveOf(oldRef);
    Nerith::ScriptInstance* oldObject = scriptObjectOf(oldAlive);
    if (oldObject != nullptr) {
        list->dispatchFocusOut(oldAlive, scriptObjectOf(aliveOf(newRef)));
        if (view != nullptr)
            view->setLastFocusOutObject(oldObject);
    }
    if (oldAlive != nullptr && view != nullptr && view->hasSoftKeyboard()) {
        Nerith::ScriptInstance* focusObject = scriptObjectOf(list->focusNode());
        if (m_softKeyboardEnabled) {
            if (asksForSoftKeyboard(oldObject) && !asksForSoftKeyboard(focusObject))
                m_showSoftKeyboard = true;
        } else if (list->focusNode() == nullptr) {
            view->hideSoftKeyboard();
            m_showSoftKeyboard = false;
        }
    }
    SObject* focus = list->focusNode();
    if (list->dispatchFocusIn(focus, oldObject, keyCode) && view != nullptr)
        view->setLastFocusOutObject(oldObject);
}
