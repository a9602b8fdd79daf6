#include "platform/ios/player/CTPlayer.h"

#include "media/audio/CSoundChannel.h"
#include "media/audio/SoundMix.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/SystemLog.h"
#include "platform/ioskit/DisplayLink.h"
#include "player/PlayerScriptHooks.h"

CTPlayer::CTPlayer(CTGlobals* globals, TXgc::GC* gc) : CorePlayer(globals, gc) {}

CTPlayer::~CTPlayer() = default;

void CTPlayer::openURL(const char* url, const char* windowName) {
    systemLog("openURL %s (window \"%s\") not opened: this platform opens no URLs", url != nullptr ? url : "",
              windowName != nullptr ? windowName : "");
}

void CTPlayer::showAlert(const char* title, const char* message) {
    systemLog("alert \"%s\": %s", title != nullptr ? title : "", message != nullptr ? message : "");
}

void CTPlayer::stop() {
    setTearingDown(true);
    releaseSounds();
    stopPlatformTimer();
    CorePlayer::stop();
}

void CTPlayer::traceLine(const char* utf8, int32_t) {
    traceLog.emplace_back(utf8 != nullptr ? utf8 : "");
}

CharsetTable* CTPlayer::charsetTable() {
    return globals()->getCharsetTable();
}

void CTPlayer::writeTelemetryLine(int32_t kind) {
    if (kind == 1 || kind == 2)
        writeStatsLine();
}

bool CTPlayer::startPlatformTimer(int32_t, int32_t) {
    if (m_displayLink == nullptr)
        m_displayLink = std::make_unique<ioskit::DisplayLink>([this] { doPlay(1); });
    m_displayLink->start();
    return true;
}

void CTPlayer::stopPlatformTimer() {
    if (m_displayLink != nullptr)
        m_displayLink->stop();
}

void CTPlayer::releaseSounds() {
    if (SoundMix* mix = globals()->soundMixIfMade())
        mix->stopChannelsOfPlayer(this);
    // Completions nobody will raise any more.
    for (CSoundChannel* channel : soundState().takeCompletions()) {
        channel->dropChannelObject();
        channel->release();
    }
}

void CTPlayer::serviceSounds() {
    SoundMix* mix = globals()->soundMixIfMade();
    if (mix == nullptr)
        return;
    mix->startDeferredChannels(this);
    for (CSoundChannel* channel : soundState().takeCompletions()) {
        if (channel->channelObject() != nullptr && scriptHooks() != nullptr)
            scriptHooks()->dispatchSoundComplete(channel->channelObject());
        channel->dropChannelObject();
        channel->release();
    }
}

void CTPlayer::listSupportedGestures(std::vector<std::string>& names) {
    names = {"gestureZoom", "gesturePan", "gestureRotate", "gestureTwoFingerTap", "gesturePressAndTap",
             "gestureSwipe"};
}
