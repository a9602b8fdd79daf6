#include "platform/ios/player/CTPlayer.h"

#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/SystemLog.h"

void CTPlayer::openURL(const char* url, const char* windowName) {
    systemLog("openURL %s (window \"%s\") not opened: this platform opens no URLs", url != nullptr ? url : "",
              windowName != nullptr ? windowName : "");
}

void CTPlayer::showAlert(const char* title, const char* message) {
    systemLog("alert \"%s\": %s", title != nullptr ? title : "", message != nullptr ? message : "");
}

void CTPlayer::stop() {
    setTearingDown(true);
    CorePlayer::stop();
}

void CTPlayer::traceLine(const char* utf8, int32_t) {
    traceLog.emplace_back(utf8 != nullptr ? utf8 : "");
}

CharsetTable* CTPlayer::charsetTable() {
    return globals()->getCharsetTable();
}

void CTPlayer::listSupportedGestures(std::vector<std::string>& names) {
    names = {"gestureZoom", "gesturePan", "gestureRotate", "gestureTwoFingerTap", "gesturePressAndTap",
             "gestureSwipe"};
}
