// VideoActivity: whether a video codec's timeline plays, and the gate the
// draw pass asks before it decodes a timeline frame. States: 0 playing,
// first frame not yet checked; 1 playing; 2 paused; 3 paused and a frame
// was decoded while paused. Only moves between playing (0, 1) and paused
// (2, 3) change the player's count of active videos.
//
// ActiveVideos: that count, and the player's decode-while-paused switch.
// The player and every codec share it, so a codec outliving its player
// (a node finalized after the player closed) counts into nothing harmful.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SObject;
class VideoCodec;

struct ActiveVideos {
    ActiveVideos() = default;
    ~ActiveVideos();
    ActiveVideos(const ActiveVideos&) = delete;
    ActiveVideos& operator=(const ActiveVideos&) = delete;
    // Lets the queued codecs go unheard: the queue and the codecs' hold on
    // this record would otherwise keep each other.
    void dropRenderStates();

    int32_t count = 0;
    // Paused videos decode the frames their timeline is moved to.
    bool decodeWhilePaused = false;
    // Codecs with renderState events to send, a reference each: codecs
    // decode while a node draws, where no script may run, so the events
    // wait for the next frame.
    std::vector<VideoCodec*> renderStateQueue;
};

class VideoActivity {
public:
    enum State : int32_t { kStarting = 0, kPlaying = 1, kPaused = 2, kPausedDecoded = 3 };

    // Starts playing (state 1) and counts itself in.
    VideoActivity(VideoCodec& owner, std::shared_ptr<ActiveVideos> videos);

    // request 1 with flag 0 plays from the next key frame check (0), with
    // flag 1 plays on (1); any other request pauses (2). While the
    // timeline is stopped only the saved state takes the value.
    void set(int32_t request, int32_t flag);
    // The owning timeline stops (saving the state once) or plays again.
    void timelineStopped();
    void timelinePlayed();

    // Asked before a timeline frame is decoded.
    bool allowDecode(SObject* node, const uint8_t* data, size_t length);
    // A frame was decoded.
    void noteDecoded();

    int32_t state() const { return m_state; }
    ActiveVideos* videos() const { return m_videos.get(); }
    int32_t savedState() const { return m_savedState; }
    bool suspended() const { return m_suspended; }

private:
    void apply(int32_t value);

    int32_t m_state = kPlaying;
    int32_t m_savedState = 0;
    bool m_suspended = false;
    VideoCodec& m_owner;
    std::shared_ptr<ActiveVideos> m_videos;
};
