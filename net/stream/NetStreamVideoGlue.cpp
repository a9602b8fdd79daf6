// The display objects a stream is shown on, and the decoding they depend
// on: attaching and detaching Video and StageVideo objects, the decoder
// reset a move between them or between views needs, and the hooks the
// renderers and the display context call.
#include <algorithm>
#include <utility>

#include "media/video/VideoRecord.h"
#include "net/stream/NetStreamEngine.h"

namespace {

// Content up to this SWF version shows a stream on every Video attached.
constexpr int32_t kLastSeveralVideosVersion = 7;
// The software decoder kind: it draws into nothing of the display context.
constexpr int32_t kSoftwareDecoder = 1;

// What Video and StageVideo records attach to: the engine's list in front
// of the player's output, which the rest is handed to.
class EngineVideoSource final : public NetStreamVideoOutput, private VideoSourceLink {
public:
    EngineVideoSource(NetStreamEngine& engine, std::unique_ptr<NetStreamVideoOutput>& output)
        : m_engine(engine), m_output(output) {}

    VideoSourceLink& sourceLink() override { return *this; }
    void refreshVideoSize() override { m_output->refreshVideoSize(); }
    void dropCurrentFrame() override { m_output->dropCurrentFrame(); }
    bool showFrame(const FrameInfo& frame) override { return m_output->showFrame(frame); }
    bool showsOnStageVideo(const VideoRecord& record) const override { return m_output->showsOnStageVideo(record); }
    VideoSurfaceView* viewOf(const VideoRecord& record) override { return m_output->viewOf(record); }

private:
    // A StageVideo takes the stream from whatever showed it before.
    void attachVideo(VideoRecord& record) override {
        m_engine.attachDisplayObject(record, m_engine.displayObjectCount(), m_output->showsOnStageVideo(record));
    }
    void detachVideo(VideoRecord& record) override { m_engine.detachDisplayObject(record); }

    NetStreamEngine& m_engine;
    std::unique_ptr<NetStreamVideoOutput>& m_output;
};

void clearStreamBinding(VideoRecord& record) {
    record.source = nullptr;
    record.streamEngine = nullptr;
    record.flags &= ~VideoRecord::kNetStreamSource;
}

}  // namespace

std::unique_ptr<NetStreamVideoOutput> NetStreamEngine::makeVideoSource(NetStreamEngine& engine) {
    return std::make_unique<EngineVideoSource>(engine, engine.m_videoOutput);
}

void NetStreamEngine::setVideoOutput(std::unique_ptr<NetStreamVideoOutput> output) {
    for (DisplayEntry& entry : m_displayObjects) {
        if (entry.bound)
            unbindDisplayObject(entry, false);
    }
    m_videoOutput = std::move(output);
    if (!m_videoOutput) {
        releaseDisplayObjects();
        return;
    }
    bindShownObjects();
}

void NetStreamEngine::bindDisplayObject(DisplayEntry& entry) {
    if (entry.bound || !m_videoOutput)
        return;
    m_videoOutput->sourceLink().attachVideo(*entry.record);
    // Detaching comes back through the engine's list.
    entry.record->source = &m_videoSource->sourceLink();
    entry.record->streamEngine = this;
    entry.bound = true;
}

void NetStreamEngine::unbindDisplayObject(DisplayEntry& entry, bool clearBinding) {
    if (entry.bound && m_videoOutput)
        m_videoOutput->sourceLink().detachVideo(*entry.record);
    entry.bound = false;
    if (clearBinding) {
        clearStreamBinding(*entry.record);
    } else {
        entry.record->source = &m_videoSource->sourceLink();
        entry.record->streamEngine = this;
    }
}

void NetStreamEngine::bindShownObjects() {
    for (size_t at = 0; at < m_displayObjects.size(); at++) {
        DisplayEntry& entry = m_displayObjects[at];
        const bool shown = at == 0 || (m_contentVersion <= kLastSeveralVideosVersion &&
                                       !m_videoOutput->showsOnStageVideo(*entry.record));
        if (shown)
            bindDisplayObject(entry);
        else if (entry.bound)
            unbindDisplayObject(entry, false);
    }
}

void NetStreamEngine::releaseDisplayObjects() {
    for (DisplayEntry& entry : std::exchange(m_displayObjects, {}))
        unbindDisplayObject(entry, true);
}

void NetStreamEngine::forgetDisplayObjects() {
    for (DisplayEntry& entry : std::exchange(m_displayObjects, {}))
        clearStreamBinding(*entry.record);
}

void NetStreamEngine::attachDisplayObject(VideoRecord& record, size_t position, bool replace) {
    if (!m_videoOutput)
        return;
    if (replace && !m_displayObjects.empty()) {
        unbindDisplayObject(m_displayObjects.front(), true);
        if (m_contentVersion <= kLastSeveralVideosVersion) {
            for (DisplayEntry& entry : m_displayObjects) {
                if (entry.record->source != nullptr && !m_videoOutput->showsOnStageVideo(*entry.record))
                    unbindDisplayObject(entry, true);
            }
        }
        m_displayObjects.clear();
    }
    // Listed once: attaching again only moves it.
    const auto listed = std::find_if(m_displayObjects.begin(), m_displayObjects.end(),
                                     [&](const DisplayEntry& entry) { return entry.record == &record; });
    if (listed != m_displayObjects.end()) {
        unbindDisplayObject(*listed, false);
        m_displayObjects.erase(listed);
    }
    position = std::min(position, m_displayObjects.size());
    m_displayObjects.insert(m_displayObjects.begin() + ptrdiff_t(position), DisplayEntry{&record, false});
    record.source = &m_videoSource->sourceLink();
    record.streamEngine = this;
    bindShownObjects();
    const VideoRecord& first = *m_displayObjects.front().record;
    const bool stageVideo = m_videoOutput->showsOnStageVideo(first);
    VideoSurfaceView* view = m_videoOutput->viewOf(first);
    bool reset = false;
    if (m_surfaceProvider) {
        VideoSurfaceView* had = m_surfaceProvider->view();
        if (had != nullptr && had != view) {
            m_surfaceProvider->drainFramePool();
            reset = true;
        }
        m_surfaceProvider->setView(view);
    }
    if (m_decoderBuilt && stageVideo != m_stageVideoOutput)
        reset = true;
    if (reset)
        resetDecoding();
    m_stageVideoOutput = stageVideo;
    if (m_surfaceProvider)
        m_surfaceProvider->setStageVideoOutput(stageVideo);
    if (m_currentFrame.holdsFrame())
        m_videoOutput->showFrame(m_currentFrame);
    m_presentedFrameKey = -1;
}

void NetStreamEngine::detachDisplayObject(VideoRecord& record) {
    const auto found = std::find_if(m_displayObjects.begin(), m_displayObjects.end(),
                                    [&](const DisplayEntry& entry) { return entry.record == &record; });
    if (found == m_displayObjects.end()) {
        clearStreamBinding(record);
        return;
    }
    const bool wasFirst = found == m_displayObjects.begin();
    unbindDisplayObject(*found, true);
    if (wasFirst && m_decoderBuilt)
        m_component->detachOutput();
    m_displayObjects.erase(found);
    // The next object shows the stream from now on.
    if (m_videoOutput)
        bindShownObjects();
}

void NetStreamEngine::stopDecoding() {
    stopDataFeeder();
    stopAudioChannel();
    releaseCurrentFrame();
    MediaComponent* inert = MediaComponent::makeInert();
    installComponent(inert);
    inert->release();
    m_decoderBuilt = false;
}

void NetStreamEngine::resetDecoding() {
    const bool rebuild = m_decoderBuilt;
    stopDecoding();
    m_rebuildPending.store(rebuild);
    m_setupPending.store(true);
}

bool NetStreamEngine::isVideoReady() const {
    return (outputFormat().flags & OutputFormat::kWaitsForFirstFrame) == 0 || m_decoderEvents.frameReady.load();
}

void NetStreamEngine::onDisplayContextLost() {
    const bool hardwareBound = m_decoderBuilt && outputFormat().decoderKind != kSoftwareDecoder;
    if (!hardwareBound && !(m_surfaceProvider && m_surfaceProvider->allocated()))
        return;
    resetDecoding();
    if (m_surfaceProvider)
        m_surfaceProvider->releaseSurfaces();
}

bool NetStreamEngine::presentAgain() {
    if (m_presentedFrameKey != -1 || !m_currentFrame.holdsFrame() || !m_videoOutput)
        return false;
    if (!m_videoOutput->showFrame(m_currentFrame))
        return false;
    m_presentedFrameKey = m_currentFrame.time;
    return true;
}
