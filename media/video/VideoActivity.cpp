#include "media/video/VideoActivity.h"

#include "media/video/VideoCodec.h"
#include "player/CorePlayer.h"

ActiveVideos::~ActiveVideos() {
    dropRenderStates();
}

void ActiveVideos::dropRenderStates() {
    // A codec's last release may let this record go.
    std::vector<VideoCodec*> queued;
    queued.swap(renderStateQueue);
    for (VideoCodec* codec : queued) {
        codec->takeRenderStateNotices();
        codec->release();
    }
}

VideoActivity::VideoActivity(VideoCodec& owner, std::shared_ptr<ActiveVideos> videos)
    : m_owner(owner), m_videos(std::move(videos)) {
    if (m_videos)
        ++m_videos->count;
}

void VideoActivity::set(int32_t request, int32_t flag) {
    const int32_t value = request == 1 ? (flag == 0 ? kPlaying : kStarting) : kPaused;
    if (m_suspended) {
        m_savedState = value;
        return;
    }
    apply(value);
}

void VideoActivity::apply(int32_t value) {
    const bool paused = m_state == kPaused || m_state == kPausedDecoded;
    if (paused) {
        if (value == kStarting || value == kPlaying) {
            if (m_videos)
                ++m_videos->count;
            m_state = value;
        } else {
            m_state = kPaused;
        }
    } else if (value == kPaused) {
        if (m_videos)
            --m_videos->count;
        m_state = kPaused;
    }
}

void VideoActivity::timelineStopped() {
    if (m_suspended)
        return;
    m_savedState = m_state;
    set(0, 0);
    m_suspended = true;
}

void VideoActivity::timelinePlayed() {
    m_suspended = false;
    set(m_savedState < kPaused ? 1 : 0, 1);
}

bool VideoActivity::allowDecode(SObject* node, const uint8_t* data, size_t length) {
    switch (m_state) {
        case kStarting:
            if (!m_owner.checkFrame(node, data, length))
                return false;
            m_state = kPlaying;
            return true;
        case kPlaying:
        case kPaused:
            return true;
        default:
            return m_videos && m_videos->decodeWhilePaused && m_owner.checkFrame(node, data, length);
    }
}

void VideoActivity::noteDecoded() {
    if (m_state == kPaused)
        m_state = kPausedDecoded;
}

std::shared_ptr<ActiveVideos> CorePlayer::videoActivity() {
    if (!m_videoActivity)
        m_videoActivity = std::make_shared<ActiveVideos>();
    return m_videoActivity;
}
