// The natives of NativeApplication: the application object, its idle
// mode and threshold, the edit commands, and the desktop features the phone
// does not have.
#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerStrings.h"
#include "text/field/FocusedFieldKeys.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kMinIdleThresholdSeconds = 5;
constexpr int32_t kMaxIdleThresholdSeconds = 86400;
constexpr const char* kKeepAwake = "keepAwake";

bool applicationEditCommand(PlayerAvmCore* core, FocusedEditCommand command) {
    DisplayList* list = core->player()->displayList();
    return list != nullptr && dispatchEditCommand(*list, command);
}

}  // namespace

PlayerAvmCore* NativeApplicationObject::playerCore() const {
    return static_cast<PlayerAvmCore*>(core());
}

Nerith::ScriptInstance* NativeApplicationClass::get_nativeApplication() {
    return static_cast<PlayerAvmCore*>(core())->getApplicationObject();
}

Nerith::String* NativeApplicationObject::get_applicationID() {
    Nerith::String* id = playerCore()->getApplicationId();
    return id != nullptr ? id : core()->emptyString();
}

Nerith::String* NativeApplicationObject::get_publisherID() {
    return playerCore()->getPublisherId();
}

Nerith::ScriptInstance* NativeApplicationObject::get_applicationDescriptor() {
    return playerCore()->getApplicationDescriptor();
}

uint32_t NativeApplicationObject::get_runtimePatchLevel() {
    return uint32_t(m_runtimeVersionNumber);
}

Nerith::String* NativeApplicationObject::get_systemIdleMode() {
    PlayerAvmCore* core = playerCore();
    return core->player()->keepsDeviceAwake() ? core->internCString(kKeepAwake)
                                              : core->playerString(kPlayerStringNormal);
}

void NativeApplicationObject::set_systemIdleMode(Nerith::String* mode) {
    if (mode == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "idleMode");
    const bool keepAwake = mode->equalsLatin1(kKeepAwake);
    if (!keepAwake && !mode->equalsLatin1("normal"))
        toplevel()->throwArgumentErrorName(Nerith::kErrorParameterNotAcceptedValue, "systemIdleMode");
    CorePlayer* player = playerCore()->player();
    player->setKeepsDeviceAwake(keepAwake);
    player->updateIdleTimer();
}

void NativeApplicationObject::set_idleThreshold(int32_t seconds) {
    if (seconds < kMinIdleThresholdSeconds || seconds > kMaxIdleThresholdSeconds)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_idleThreshold = seconds;
}

Nerith::ScriptInstance* NativeApplicationObject::get_openedWindows() {
    return Nerith::ArrayClass::ofToplevel(toplevel())->newArray();
}

bool NativeApplicationObject::copy() {
    return applicationEditCommand(playerCore(), FocusedEditCommand::kCopy);
}

bool NativeApplicationObject::cut() {
    return applicationEditCommand(playerCore(), FocusedEditCommand::kCut);
}

bool NativeApplicationObject::paste() {
    return applicationEditCommand(playerCore(), FocusedEditCommand::kPaste);
}

bool NativeApplicationObject::clear() {
    return applicationEditCommand(playerCore(), FocusedEditCommand::kClear);
}

bool NativeApplicationObject::selectAll() {
    return applicationEditCommand(playerCore(), FocusedEditCommand::kSelectAll);
}

}  // namespace PlayerScript
