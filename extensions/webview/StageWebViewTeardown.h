// StageWebViewTeardown: the one-shot 0 ms player timer that takes a
// disposed StageWebView off its stage and disposes its platform view, on
// the player's next timer pass rather than inside the script call.
#pragma once

#include <cstddef>

#include "memory/RCMember.h"
#include "player/TimerRecord.h"

namespace PlayerScript {

class StageWebViewObject;

class StageWebViewTeardown final : public TimerRecord {
public:
    // Registered with the player's timers; null without them.
    static StageWebViewTeardown* schedule(CorePlayer* player, StageWebViewObject* webView);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    void fire() override;
    // The web view goes first: the record does nothing more.
    void cancel();

private:
    StageWebViewTeardown(CorePlayer* player, StageWebViewObject* webView);

    TXgc::RCMember<StageWebViewObject> m_webView;
};

}  // namespace PlayerScript
