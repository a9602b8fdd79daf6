// NullConnectionPlayerLink: the player's side of a script NetStream on a
// connection to null (ProgressiveDownloadLink): it calls the client's
// onSeekPoint and onPlayStatus, reports the seek points of appendBytes mode
// as netStatus events, and hands the MP4 and M3U8 URLs of a stream shown on
// a StageVideo to the platform's movie player.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "net/script/ProgressiveDownloadLink.h"
#include "vm/values/TaggedValue.h"

class CTStageVideoView;

namespace PlayerScript {

class BoundNetStreamEngine;

class NullConnectionPlayerLink final : public ProgressiveDownloadLink {
public:
    NullConnectionPlayerLink(CorePlayer* player, BoundNetStreamEngine* stream, SecurityContext* context);
    ~NullConnectionPlayerLink() override;

    void callSeekPoint(double seconds, double position) override;
    void reportSeekPoint(double seconds) override;
    void callPlayComplete() override;
    bool hasNativeTarget() override;
    // The StageVideo's movie-player plane, made on the first play and kept
    // for later ones, plays the URL.
    void playNative(const std::string& url) override;
    void pauseNative(bool paused) override;
    void seekNative(double milliseconds) override;
    void stopNative() override;

private:
    // The stream's legacy peer, which its downloads are for.
    ScriptObject* downloadTarget() override;
    // The client's method of that name, when it has one; script errors are
    // reported, not passed on.
    void callClient(const char* name, std::initializer_list<Nerith::TaggedValue> arguments);

    BoundNetStreamEngine* m_stream;
    std::unique_ptr<CTStageVideoView> m_nativePlane;
};

}  // namespace PlayerScript
