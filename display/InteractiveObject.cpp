#include "display/InteractiveObject.h"

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "memory/GCBase.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/PlayerClassCheck.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/values/TaggedValue.h"

namespace PlayerScript {

InteractiveObjectClass::InteractiveObjectClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<InteractiveObject>) {}

Nerith::ClassClosure* InteractiveObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<InteractiveObjectClass>(classTable);
}

bool InteractiveObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = DisplayObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_softKeyboardArea.value());
        gc->markReachable(m_contextMenu.value());
        gc->markReachable(m_accessibilityImplementation.value());
        gc->markReachable(m_editMenuItems.value());
    }
    return more;
}

void InteractiveObject::set_mouseEnabled(bool value) {
    if (get_mouseEnabled() == value)
        return;
    setFlags(value ? flags() | kMouseEnabled : flags() & ~kMouseEnabled);
    if (DisplayList* list = displayListOf())
        list->invalidateHitCache();
}

void InteractiveObject::set_doubleClickEnabled(bool value) {
    setFlags(value ? flags() | kDoubleClickEnabled : flags() & ~kDoubleClickEnabled);
}

bool InteractiveObject::get_tabEnabled() {
    SObject* own = node();
    if (own == nullptr)
        return false;
    return own->legacyFlag(SObject::kTabEnabled, own->characterKind() == SCharacter::kButton);
}

void InteractiveObject::set_tabEnabled(bool value) {
    const bool old = get_tabEnabled();
    if (SObject* own = node())
        own->setLegacyFlag(SObject::kTabEnabled, value);
    if (old != value)
        dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringTabEnabledChange), true, false);
}

int32_t InteractiveObject::get_tabIndex() {
    return node() != nullptr ? node()->aux().tabIndex : -1;
}

void InteractiveObject::set_tabIndex(int32_t value) {
    if (value < -1)
        PlayerToplevel::checkObjectNonNegativeParameter(this, value, "tabIndex");
    if (value == get_tabIndex() || node() == nullptr)
        return;
    node()->setTabIndex(value);
    dispatchSimpleEvent(this, playerCore()->playerString(kPlayerStringTabIndexChange), true, false);
}

Nerith::TaggedValue InteractiveObject::get_focusRect() {
    const int32_t state = node() != nullptr ? node()->focusRect() : -1;
    if (state < 0)
        return Nerith::kNullObjectValue;
    return state != 0 ? Nerith::kTrueValue : Nerith::kFalseValue;
}

void InteractiveObject::set_focusRect(Nerith::TaggedValue value) {
    if (node() == nullptr)
        return;
    if (Nerith::isNullOrUndefined(value))
        node()->setFocusRect(-1);
    else
        node()->setFocusRect(value == Nerith::kTrueValue ? 1 : 0);
}

void InteractiveObject::set_needsSoftKeyboard(bool value) {
    if (isPlayerClassInstance(playerCore(), this, PlayerLibraryAbc::TextField::kClassId))
        return;
    setFlags(value ? flags() | kNeedsSoftKeyboard : flags() & ~kNeedsSoftKeyboard);
}

void InteractiveObject::set_softKeyboardInputAreaOfInterest(Nerith::ScriptInstance* area) {
    m_softKeyboardArea.set(this, area);
}

bool InteractiveObject::requestSoftKeyboard() {
    // The keyboard is the desktop's own: no input-method controller holds a
    // soft keyboard that could be asked to come up, and without one the
    // request neither shows anything nor moves the focus.
    return false;
}

namespace {

// A listener that types into a field would send its own "textInput":
// one is sent at a time, process-wide.
bool g_sendingTextInput = false;

}  // namespace

bool InteractiveObject::dispatchTextInput(Nerith::String* text) {
    if (g_sendingTextInput)
        return false;
    g_sendingTextInput = true;
    struct Reset {
        ~Reset() { g_sendingTextInput = false; }
    } reset;
    return dispatchEventOfClass(this, PlayerLibraryAbc::TextEvent::kClassId,
                                playerCore()->playerString(kPlayerStringTextInput), true, true,
                                {text != nullptr ? Nerith::stringValue(text) : Nerith::kNullObjectValue});
}

bool InteractiveObject::buttonEnabled() {
    return node() == nullptr || node()->legacyFlag(SObject::kEnabled, true);
}

void InteractiveObject::setButtonEnabled(bool value) {
    if (node() == nullptr || buttonEnabled() == value)
        return;
    node()->setLegacyFlag(SObject::kEnabled, value);
    if (DisplayList* list = displayListOf())
        list->invalidateHitCache();
}

bool InteractiveObject::buttonTrackAsMenu() {
    return node() != nullptr && node()->getTrackAsMenu();
}

void InteractiveObject::setButtonTrackAsMenu(bool value) {
    if (node() != nullptr)
        node()->setTrackAsMenu(value);
}

}  // namespace PlayerScript
