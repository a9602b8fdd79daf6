// CorePlayer's side of the keyboard focus: moving it to an object (the
// keys' button tracker, the tab focus and the stage focus follow), and the
// order in which the navigation keys reach the stage's focus operations.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "player/script/PlayerAvmCore.h"
#include "player/input/ModifierKeyCodes.h"
#include "player/util/ZarvoKey.h"

namespace {

// Above this version an unused Enter or space goes on to a focused content.
constexpr int kPassOnVersion = 9;
// Player API levels that keep the given object as the tab focus.
bool keepsGivenObject(int32_t level) {
    return level == 1 || level == 3 || level == 4 || level == 6;
}

int32_t arrowDirectionOf(int32_t key) {
    switch (key) {
        case ZarvoKey::kUpKey:
            return 0;
        case ZarvoKey::kDownKey:
            return 1;
        case ZarvoKey::kRightKey:
            return 2;
        case ZarvoKey::kLeftKey:
            return 3;
        default:
            return -1;
    }
}

}  // namespace

void CorePlayer::setFocusTarget(DisplayList* list, SObject* node, int32_t reason, int32_t value) {
    if (list == nullptr)
        return;
    list->setFocusState(nullptr, false, reason);
    changeFocus(list, nullptr, false);
    m_focusRef = node != nullptr ? TXgc::GCBase::of(node)->getWeakRef(node) : nullptr;
    list->setFocusState(node, false, reason);
    TXgc::GCWeakRef* held = m_focusRef;
    SObject* focus = keepsGivenObject(m_minApiVersion) ? node
                     : held != nullptr                 ? held->getAs<SObject>()
                                                       : nullptr;
    list->setTabFocus(focus, focus != nullptr ? list->surfaceBoundsOf(focus) : SRECT::empty());
    list->setStageFocus(list->tabFocus(), value);
    m_mouseButtonState = -1;
}

void CorePlayer::setActive(bool active) {
    DisplayList* list = m_displayList;
    PlayerScript::PlayerAvmCore* core = pointerinput::scriptCoreOf(this);
    if (list == nullptr || m_quitRequested)
        return;
    if (core != nullptr)
        core->dispatchActivate(active);
    if (active)
        return;
    // The next Tab continues from where the focus was.
    list->saveTabFocus();
    setFocusTarget(list, nullptr, DisplayList::kFocusByRestore, 0);
}

bool CorePlayer::dispatchNavigationKey(DisplayList* list, ZarvoKey& key) {
    if (list == nullptr || m_paused)
        return false;
    const int32_t number = key.isSpecialKey || key.key == ZarvoKey::kSpaceKey ? key.key : 0;
    const int32_t direction = key.isSpecialKey ? arrowDirectionOf(number) : -1;
    const bool activation = number == ZarvoKey::kEnterKey || number == ZarvoKey::kSpaceKey;
    if (number != ZarvoKey::kTabKey && direction < 0 && !activation)
        return false;
    m_lastKeyCode = key.getKeyCode();
    if (number == ZarvoKey::kTabKey) {
        if (list->tabFocus() == nullptr)
            list->restoreSavedTabFocus();
        list->saveTabFocus();
        list->tabToNext(isKeyDown(kShiftKeyCode), nullptr);
        return true;
    }
    if (list->tabFocus() == nullptr || list->textFocus() != nullptr || list->focusRectArea().isEmpty())
        return false;
    list->saveTabFocus();
    if (direction >= 0) {
        list->moveFocusByArrow(direction);
        return true;
    }
    const bool activated = list->activateTabFocus();
    if (!activated && list->focusNode() != nullptr && getContentVersion() > kPassOnVersion)
        return false;
    SObject* focus = list->tabFocus();
    if (getContentVersion() < kPassOnVersion || (focus != nullptr && DisplayList::isTabEnabled(focus)))
        list->resyncTabFocus();
    return activated;
}
