#include "net/script/NullConnectionPlayerLink.h"

#include <algorithm>
#include <vector>

#include "legacy/ScriptObject.h"
#include "media/video/CTStageVideoView.h"
#include "media/video/script/StageVideoPlaneHost.h"
#include "net/script/BoundNetStreamEngine.h"
#include "net/script/NetStreamObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/system/ScriptBridge.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"

namespace PlayerScript {

NullConnectionPlayerLink::NullConnectionPlayerLink(CorePlayer* player, BoundNetStreamEngine* stream,
                                                   SecurityContext* context)
    : ProgressiveDownloadLink(player, stream, context), m_stream(stream) {}

NullConnectionPlayerLink::~NullConnectionPlayerLink() { m_nativePlane.reset(); }

ScriptObject* NullConnectionPlayerLink::downloadTarget() { return m_stream->object()->legacyPeer(); }

void NullConnectionPlayerLink::callClient(const char* name,
                                          std::initializer_list<Nerith::TaggedValue> arguments) {
    NetStreamObject* stream = m_stream->object();
    PlayerToplevel* toplevel = PlayerToplevel::of(stream);
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue client = stream->get_client();
    Nerith::tryCatch(
        core, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue method =
                toplevel->getPublicProperty(client, core->internStringUTF8(name));
            if (!Nerith::isObjectValue(method) || Nerith::isNull(method))
                return false;
            std::vector<Nerith::TaggedValue> argv(1, client);
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            toplevel->callValue(method, uint32_t(argv.size() - 1), argv.data());
            return true;
        },
        [&](Nerith::Exception*) { return false; });
}

void NullConnectionPlayerLink::callSeekPoint(double seconds, double position) {
    Nerith::AvmCore* core = PlayerToplevel::of(m_stream->object())->core();
    callClient("onSeekPoint", {core->doubleToValue(seconds), core->doubleToValue(position)});
}

void NullConnectionPlayerLink::callPlayComplete() {
    PlayerToplevel* toplevel = PlayerToplevel::of(m_stream->object());
    Nerith::AvmCore* core = toplevel->core();
    const Nerith::TaggedValue info = toplevel->objectClass()->constructNoArguments()->toValue();
    toplevel->setPublicProperty(info, core->internStringUTF8("level"),
                                Nerith::stringValue(core->internStringUTF8("status")));
    toplevel->setPublicProperty(info, core->internStringUTF8("code"),
                                Nerith::stringValue(core->internStringUTF8("NetStream.Play.Complete")));
    callClient("onPlayStatus", {info});
}

void NullConnectionPlayerLink::reportSeekPoint(double seconds) {
    NetStreamObject* stream = m_stream->object();
    Nerith::AvmCore* core = PlayerToplevel::of(stream)->core();
    ScriptBridge::dispatchNetStatus(stream, "NetStream.Seek.Notify", "status", nullptr, nullptr, nullptr,
                                    {{"seekPoint", core->doubleToValue(seconds)}}, false);
}

bool NullConnectionPlayerLink::hasNativeTarget() {
    return StageVideoPlaneHost::stageVideoShowing(player(), m_stream->object()) != nullptr;
}

void NullConnectionPlayerLink::playNative(const std::string& url) {
    if (m_nativePlane == nullptr) {
        StageVideoObject* video = StageVideoPlaneHost::stageVideoShowing(player(), m_stream->object());
        if (video == nullptr) {
            m_stream->dispatchStatus("NetStream.Play.StreamNotFound", "error", "");
            return;
        }
        m_nativePlane = CTStageVideoView::create(
            std::make_unique<StageVideoPlaneHost>(player(), video, m_stream, [this] { callPlayComplete(); }));
        m_nativePlane->attach();
    }
    m_nativePlane->play(url);
}

void NullConnectionPlayerLink::pauseNative(bool paused) {
    if (m_nativePlane != nullptr)
        m_nativePlane->pause(paused);
}

void NullConnectionPlayerLink::seekNative(double milliseconds) {
    if (m_nativePlane != nullptr)
        m_nativePlane->seek(int64_t(std::clamp(milliseconds, 0.0, 9.0e15)));
}

void NullConnectionPlayerLink::stopNative() {
    if (m_nativePlane != nullptr)
        m_nativePlane->stop();
}

}  // namespace PlayerScript
