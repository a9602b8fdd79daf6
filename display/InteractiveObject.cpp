#include "display/InteractiveObject.h"

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/values/TaggedValue.h"

namespace PlayerScript {

InteractiveObjectClass::InteractiveObjectClass(Nerith::DispatchTable* classTable)
    : EngineOnlyClass(classTable, Nerith::createNativeInstance<InteractiveObject>) {}

Nerith::ClassClosure* InteractiveObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<InteractiveObjectClass>(classTable);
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
