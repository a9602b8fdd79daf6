#include "player/script/ui/MultitouchClass.h"

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// The input modes by code.
constexpr const char* kInputModeNames[] = {"none", "touchPoint", "gesture"};
constexpr uint32_t kTouchPointMode = 1;
constexpr uint32_t kGestureMode = 2;

CorePlayer* playerOf(Nerith::ClassClosure* cls) {
    return static_cast<PlayerAvmCore*>(cls->core())->player();
}

}  // namespace

MultitouchClass::MultitouchClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* MultitouchClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<MultitouchClass>(classTable);
}

Nerith::String* MultitouchClass::get_inputMode() {
    const uint8_t mode = playerOf(this)->inputMode();
    if (mode >= std::size(kInputModeNames))
        toplevel()->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "inputMode");
    return core()->internCString(kInputModeNames[mode]);
}

void MultitouchClass::set_inputMode(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "inputMode");
    uint8_t code = 0;
    while (code < std::size(kInputModeNames) && !value->equalsLatin1(kInputModeNames[code]))
        code++;
    if (code == std::size(kInputModeNames))
        toplevel()->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "inputMode");
    CorePlayer* player = playerOf(this);
    if (code == player->inputMode())
        return;
    player->setInputMode(CorePlayer::kInputModeNone);
    if ((code & player->supportedInputModes()) != 0)
        player->setInputMode(code);
}

bool MultitouchClass::get_supportsTouchEvents() {
    return (playerOf(this)->supportedInputModes() & kTouchPointMode) != 0;
}

bool MultitouchClass::get_supportsGestureEvents() {
    return (playerOf(this)->supportedInputModes() & kGestureMode) != 0;
}

Nerith::ScriptInstance* MultitouchClass::get_supportedGestures() {
    return playerOf(this)->getSupportedGestures(toplevel());
}

int32_t MultitouchClass::get_maxTouchPoints() {
    return playerOf(this)->getMaxTouchPoints();
}

bool MultitouchClass::get_mapTouchToMouse() {
    return playerOf(this)->mapTouchToMouse();
}

void MultitouchClass::set_mapTouchToMouse(bool value) {
    playerOf(this)->setMapTouchToMouse(value);
}

}  // namespace PlayerScript
