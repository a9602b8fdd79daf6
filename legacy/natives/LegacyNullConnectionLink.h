// LegacyNullConnectionLink: the player's side of a legacy NetStream on a
// NetConnection connected to null (ProgressiveDownloadLink): the stream's
// callbacks are the stream object's own methods ("onSeekPoint",
// "onPlayStatus") and its "onStatus". No StageVideo shows a legacy
// stream, so no URL goes to the platform's movie player.
#pragma once

#include <string>

#include "net/script/ProgressiveDownloadLink.h"

class LegacyNetStream;

class LegacyNullConnectionLink final : public ProgressiveDownloadLink {
public:
    LegacyNullConnectionLink(CorePlayer* player, LegacyNetStream* stream, SecurityContext* context);

    void callSeekPoint(double seconds, double position) override;
    void reportSeekPoint(double seconds) override;
    void callPlayComplete() override;
    bool hasNativeTarget() override { return false; }
    // Never asked: the stream has no native target.
    void playNative(const std::string&) override {}
    void pauseNative(bool) override {}
    void seekNative(double) override {}
    void stopNative() override {}

private:
    // The stream object itself.
    ScriptObject* downloadTarget() override;

    LegacyNetStream* m_stream;
};
