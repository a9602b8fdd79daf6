#include "platform/ioskit/SoftKeyboard.h"

#include <optional>

#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PropertyList.h"

namespace ioskit {

namespace {

bool g_shown = false;
bool g_landscape = false;
// Down for a turn, to rise when it ends.
bool g_downForTurn = false;
std::optional<KeyboardFrame> g_injected;

PropertyListValue userInfoOf(const KeyboardFrame& frame) {
    PropertyListValue info = PropertyListValue::dictionary();
    info.set(SoftKeyboard::kFrameEndKey,
             PropertyListValue::array({PropertyListValue::real(frame.x), PropertyListValue::real(frame.y),
                                       PropertyListValue::real(frame.width), PropertyListValue::real(frame.height)}));
    return info;
}

}  // namespace

bool SoftKeyboard::isShown() {
    return g_shown;
}

KeyboardFrame SoftKeyboard::frame() {
    if (g_injected)
        return *g_injected;
    const DeviceProfile& device = currentDevice();
    if (g_landscape)
        return {0, device.screenWidth - kLandscapeHeight, device.screenHeight, kLandscapeHeight};
    return {0, device.screenHeight - kPortraitHeight, device.screenWidth, kPortraitHeight};
}

void SoftKeyboard::injectFrame(const KeyboardFrame* frame) {
    g_injected = frame != nullptr ? std::optional<KeyboardFrame>(*frame) : std::nullopt;
}

bool SoftKeyboard::frameOf(const PropertyListValue* userInfo, KeyboardFrame& frame) {
    const PropertyListValue* value = userInfo != nullptr ? userInfo->find(kFrameEndKey) : nullptr;
    if (value == nullptr || !value->isArray() || value->items().size() != 4)
        return false;
    const auto& items = value->items();
    frame = {items[0].realValue(), items[1].realValue(), items[2].realValue(), items[3].realValue()};
    return true;
}

void SoftKeyboard::controlBecameFirstResponder() {
    g_downForTurn = false;
    const PropertyListValue info = userInfoOf(frame());
    g_shown = true;
    NotificationCenter::defaultCenter().post(kWillShowNotification, nullptr, &info);
    NotificationCenter::defaultCenter().post(kDidShowNotification, nullptr, &info);
}

void SoftKeyboard::dropSilently() {
    g_shown = false;
    g_downForTurn = false;
}

void SoftKeyboard::turnBegins() {
    if (!g_shown)
        return;
    postHide(true);
    postHide(false);
    g_downForTurn = true;
}

void SoftKeyboard::turnEnds(bool landscape) {
    g_landscape = landscape;
    if (!g_downForTurn)
        return;
    g_downForTurn = false;
    controlBecameFirstResponder();
}

void SoftKeyboard::postHide(bool will) {
    const PropertyListValue info = userInfoOf(frame());
    if (!will)
        g_shown = false;
    NotificationCenter::defaultCenter().post(will ? kWillHideNotification : kDidHideNotification, nullptr, &info);
}

}  // namespace ioskit
