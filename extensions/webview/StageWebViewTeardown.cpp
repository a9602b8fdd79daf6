#include "extensions/webview/StageWebViewTeardown.h"

#include "extensions/webview/StageWebViewObject.h"
#include "player/CorePlayer.h"
#include "player/IntervalMgr.h"

namespace PlayerScript {

StageWebViewTeardown::StageWebViewTeardown(CorePlayer* player, StageWebViewObject* webView)
    : TimerRecord(0, false, player, nullptr, nullptr) {
    m_webView = webView;
}

StageWebViewTeardown* StageWebViewTeardown::schedule(CorePlayer* player, StageWebViewObject* webView) {
    if (player == nullptr || player->intervalMgr() == nullptr)
        return nullptr;
    auto* record = new (player->gc(), kAllocFlags) StageWebViewTeardown(player, webView);
    double id = 0;
    player->intervalMgr()->addTimer(record, &id);
    return record;
}

bool StageWebViewTeardown::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = TimerRecord::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_webView.value());
    return more;
}

void StageWebViewTeardown::fire() {
    StageWebViewObject* webView = m_webView.value();
    m_webView = nullptr;
    clear();
    if (webView != nullptr)
        webView->tearDown();
}

void StageWebViewTeardown::cancel() {
    m_webView = nullptr;
    clear();
}

}  // namespace PlayerScript
