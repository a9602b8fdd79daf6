// What the player asks the platform of its input: the input modes, the key
// states, the gestures it recognizes, and the device's idle timer that
// input resets; and the remote-notification styles it shows and
// subscribes to.
#include "player/CorePlayer.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"

namespace {

constexpr uint32_t kGestureInputMode = 2;

// A new Vector.<String> of the names, or null for none.
Nerith::ScriptInstance* newStringVector(Nerith::Toplevel* toplevel, const std::vector<std::string>& names) {
    if (names.empty())
        return nullptr;
    Nerith::AvmCore* core = toplevel->core();
    Nerith::ScriptInstance* vector = Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClasses()->getClass(Nerith::kBuiltinClassString), uint32_t(names.size()));
    for (uint32_t i = 0; i < names.size(); i++)
        vector->setIndexedProperty(i, Nerith::stringValue(core->internCString(names[i].c_str())));
    return vector;
}

}  // namespace

uint32_t CorePlayer::supportedInputModes() {
    return 0;
}

int32_t CorePlayer::getMaxTouchPoints() const {
    return 5;
}

void CorePlayer::updateIdleTimer() {
    // A player without a platform has no device to keep awake.
}

bool CorePlayer::isKeyDown(int32_t) {
    return false;
}

bool CorePlayer::hasMouseCursor() {
    return false;
}

void CorePlayer::listSupportedGestures(std::vector<std::string>&) {}

Nerith::ScriptInstance* CorePlayer::getSupportedGestures(Nerith::Toplevel* toplevel) {
    if (!m_supportedGesturesListed && (supportedInputModes() & kGestureInputMode) != 0) {
        listSupportedGestures(m_supportedGestures);
        m_supportedGesturesListed = true;
    }
    return newStringVector(toplevel, m_supportedGestures);
}

void CorePlayer::listSupportedNotificationStyles(std::vector<std::string>&) {}

void CorePlayer::registerRemoteNotifications(const std::vector<std::string>*) {}

void CorePlayer::unregisterRemoteNotifications() {}

Nerith::ScriptInstance* CorePlayer::getSupportedNotificationStyles(Nerith::Toplevel* toplevel) {
    if (!m_supportedNotificationStylesListed) {
        listSupportedNotificationStyles(m_supportedNotificationStyles);
        m_supportedNotificationStylesListed = true;
    }
    return newStringVector(toplevel, m_supportedNotificationStyles);
}
