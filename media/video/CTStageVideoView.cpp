#include "media/video/CTStageVideoView.h"

#include <strings.h>

#include "media/video/CTVideoViewController.h"
#include "media/video/script/StageVideoObject.h"

namespace {

bool hasPrefixIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() >= length && ::strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

CTStageVideoView::CTStageVideoView(std::unique_ptr<StageVideoViewHost> host) : m_host(std::move(host)) {}

std::unique_ptr<CTStageVideoView> CTStageVideoView::create(std::unique_ptr<StageVideoViewHost> host) {
    std::unique_ptr<CTStageVideoView> plane(new CTStageVideoView(std::move(host)));
    plane->m_view = std::make_unique<ioskit::MoviePlayerView>(ioskit::ViewFrame{0, 0, 10, 10});
    plane->m_controller = std::make_unique<CTVideoViewController>(*plane, *plane->m_view);
    return plane;
}

CTStageVideoView::~CTStageVideoView() {
    m_host->attachRenderer(nullptr);
    m_playing = false;
    if (m_stage != nullptr && m_stage->videoView == m_view.get())
        m_stage->videoView = nullptr;
    m_controller.reset();
    m_view->removeFromSuperview();
}

void CTStageVideoView::attach() {
    m_host->attachRenderer(this);
    m_stage = m_host->stageView();
    if (m_stage == nullptr)
        return;
    m_view->placeBehindStage();
    m_stage->videoView = m_view.get();
}

void CTStageVideoView::showPart(const SRECT& destination, const SRECT& source) {
    setRectangle(destination);
    setSourceRect(source);
    updateViewport(true);
}

void CTStageVideoView::play(const std::string& url) {
    std::optional<std::string> target = url;
    const bool app = hasPrefixIgnoringCase(url, "app:/");
    if (app || hasPrefixIgnoringCase(url, "app-storage:/")) {
        const size_t scheme = app ? 3 : 11;
        const std::optional<std::string> path =
            m_host->resolveAppFile((app ? "app" : "app-storage") + url.substr(scheme));
        target = path ? std::optional<std::string>("file://" + *path) : std::nullopt;
    }
    if (!target || target->empty()) {
        sendStatus("NetStream.Play.StreamNotFound", "error");
        return;
    }
    m_controller->initAndPlayMovie(*target);
    m_playing = true;
}

void CTStageVideoView::stop() {
    if (!m_playing)
        return;
    m_playing = false;
    m_controller->stop();
    sendPlayStop();
    setPlaying(false);
}

void CTStageVideoView::pause(bool paused) {
    m_controller->pause(paused);
}

bool CTStageVideoView::seek(int64_t milliseconds) {
    if (m_controller->seek(milliseconds)) {
        sendStatus("NetStream.Seek.Notify", "status");
        return true;
    }
    sendStatus("NetStream.Seek.InvalidTime", "error");
    return false;
}

double CTStageVideoView::time() const {
    return m_controller->getTime();
}

int64_t CTStageVideoView::bytesTotal() const {
    return m_controller->getBytesTotal();
}

double CTStageVideoView::duration() const {
    return m_view ? m_controller->durationSeconds() : 0;
}

bool CTStageVideoView::setVideoSize(int32_t width, int32_t height) {
    if (width == m_pictureWidth && height == m_pictureHeight)
        return true;
    m_pictureWidth = width;
    m_pictureHeight = height;
    if (m_playing)
        m_host->stageVideoChanged();
    return true;
}

void CTStageVideoView::setPlaying(bool on) {
    if (!m_host->stageVideoAlive())
        return;
    if (m_stage != nullptr)
        m_stage->opaque = !on;
    m_view->setHidden(!on);
    m_host->setStageVideoVisible(on);
}

void CTStageVideoView::sendStatus(const char* code, const char* level) {
    m_host->sendStatus(code, level);
}

void CTStageVideoView::sendPlayStop() {
    m_host->markStreamStopped();
    m_host->sendStatus("NetStream.Play.Stop", "status");
    if (m_host->contentVersion() > 11)
        m_host->notifyEndOfPlay();
}

void CTStageVideoView::sendPlayStart() {
    setPlaying(true);
    m_host->dispatchRenderState(PlayerScript::StageVideoObject::kStatusAccelerated,
                                PlayerScript::StageVideoObject::kColorSpaceUnknown,
                                m_host->rootFromMakerDomain() ? kPlayingDescription : nullptr);
    m_host->sendStatus("NetStream.Play.Start", "status");
}

void CTStageVideoView::sendViewState(bool available) {
    if (!available) {
        m_playing = false;
        setPlaying(false);
    }
    m_host->dispatchRenderState(available ? PlayerScript::StageVideoObject::kStatusAccelerated
                                          : PlayerScript::StageVideoObject::kStatusUnavailable,
                                PlayerScript::StageVideoObject::kColorSpaceUnknown,
                                m_host->rootFromMakerDomain() ? kViewDescription : nullptr);
}

void CTStageVideoView::sendMetaData() {
    m_host->setEngineVideoSize(m_pictureWidth, m_pictureHeight);
}

void CTStageVideoView::update() {
    const SRECT& destination = viewport();
    if (destination.xmin == destination.xmax || destination.ymin == destination.ymax) {
        setPlaying(false);
        return;
    }
    const double scale = m_stage != nullptr && m_stage->screenScale > 0 ? m_stage->screenScale : 1;
    const double translateY = m_stage != nullptr ? m_stage->translateY : 0;
    const SRECT& source = sourceRect();
    const double sourceWidth = source.xmax - source.xmin;
    const double sourceHeight = source.ymax - source.ymin;
    const double gx = sourceWidth != 0 ? (destination.xmax - destination.xmin) / (scale * sourceWidth) : 0;
    const double gy = sourceHeight != 0 ? (destination.ymax - destination.ymin) / (scale * sourceHeight) : 0;
    m_view->setFrame({(destination.xmin - gx * source.xmin) / scale,
                      (destination.ymin - gy * source.ymin + translateY) / scale, gx * m_pictureWidth,
                      gy * m_pictureHeight});
}
