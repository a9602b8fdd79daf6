// StageVideoPlaneHost: what a CTStageVideoView reaches of the player: its
// StageVideo (held weakly: the plane never keeps it alive), the NetStream
// engine it plays for and the player, entered through the entry guard for
// every status and render state. The stage view it lies behind is the
// host's own (this player has no platform stage view).
#pragma once

#include <functional>
#include <memory>

#include "media/video/CTStageVideoView.h"

class CorePlayer;
class CTFileManager;
class NetStreamEngine;

namespace TXgc {
class GCRoot;
class GCWeakRef;
}  // namespace TXgc

namespace Nerith {
class ScriptInstance;
}

namespace PlayerScript {

class StageVideoObject;

class StageVideoPlaneHost final : public StageVideoViewHost {
public:
    // endOfPlay runs the engine's end-of-play notification.
    StageVideoPlaneHost(CorePlayer* player, StageVideoObject* video, NetStreamEngine* engine,
                        std::function<void()> endOfPlay);
    ~StageVideoPlaneHost() override;

    // The StageVideo of the player's view that the stream is attached to,
    // or null.
    static StageVideoObject* stageVideoShowing(CorePlayer* player, Nerith::ScriptInstance* stream);

    bool stageVideoAlive() override;
    void setStageVideoVisible(bool visible) override;
    void stageVideoChanged() override;
    ioskit::StageViewState* stageView() override { return &m_stage; }
    void sendStatus(const char* code, const char* level) override;
    void markStreamStopped() override;
    void notifyEndOfPlay() override;
    int32_t contentVersion() override;
    void dispatchRenderState(int32_t status, int32_t colorSpace, const char* description) override;
    bool rootFromMakerDomain() override;
    void setEngineVideoSize(int32_t width, int32_t height) override;
    std::optional<std::string> resolveAppFile(const std::string& url) override;
    bool keepUpSignalsBufferFull() override { return false; }
    void attachRenderer(CTStageVideoView* plane) override;

private:
    StageVideoObject* video() const;
    // Runs the work inside the player when the StageVideo lives, has its
    // engine and the player is not closing.
    void enter(const std::function<void()>& work);

    CorePlayer* m_player;
    NetStreamEngine* m_engine;
    std::function<void()> m_endOfPlay;
    TXgc::GCWeakRef* m_video = nullptr;
    std::unique_ptr<TXgc::GCRoot> m_videoRoot;
    ioskit::StageViewState m_stage;
};

}  // namespace PlayerScript
