// StreamVideoOutput: a NetStream's video output as the Video nodes see it.
// Each video message of the stream decodes through a codec chosen by the
// message's codec id; every attached node shows that codec's pixels as an
// embedded video's node shows its own (the node holds a reference to the
// codec). A stream's decoder hands its decoded frames to the output too:
// their pictures go through a frame codec the attached nodes then show
// (a frame without a picture keeps what they showed). A StageVideo's plane
// counts as StageVideo output; every node shows in the player's view. The
// renderers ask the engine through the nodes' codec whether its decoder has
// a frame to show yet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "media/video/VideoFrameSource.h"
#include "media/video/VideoRecord.h"
#include "net/stream/NetStreamEngine.h"

struct ActiveVideos;
class SObject;
class StreamFrameCodec;
class VideoCodec;

class StreamVideoOutput final : public NetStreamVideoOutput, private VideoSourceLink, private VideoReadiness {
public:
    StreamVideoOutput(NetStreamEngine& engine, std::shared_ptr<ActiveVideos> videos);
    // Leaves every attached record without source, touching no node.
    ~StreamVideoOutput() override;
    StreamVideoOutput(const StreamVideoOutput&) = delete;
    StreamVideoOutput& operator=(const StreamVideoOutput&) = delete;

    // ---- NetStreamVideoOutput ----
    VideoSourceLink& sourceLink() override { return *this; }
    void refreshVideoSize() override;
    void dropCurrentFrame() override;
    bool showFrame(const FrameInfo& frame) override;
    bool showsOnStageVideo(const VideoRecord& record) const override {
        return (record.flags & VideoRecord::kStageVideoPlane) != 0;
    }
    // The player has one view: every node is drawn in it.
    VideoSurfaceView* viewOf(const VideoRecord&) override { return nullptr; }

    // One video message payload (its video-tag byte first); false when no
    // codec takes it or it did not decode. A new codec id makes a new codec
    // for every attached node; after a switch from another codec, which
    // holds none of the frames the new one builds on, the stream is asked
    // to seek again to its current time.
    bool showVideoMessage(const uint8_t* payload, size_t length);
    // The codec of the last message or shown picture, or null before one.
    VideoCodec* codec() const { return m_codec; }
    size_t attachedCount() const { return m_attached.size(); }
    // The decoded frame the attached nodes show (none: holdsFrame false).
    const FrameInfo& shownFrame() const { return m_shownFrame; }

private:
    // The codec id the frame codec is kept under (no message has it).
    static constexpr int32_t kFrameCodecId = 256;

    void attachVideo(VideoRecord& record) override;
    bool isVideoReady() const override { return m_engine.isVideoReady(); }
    // The frame codec, made (and adopted by the nodes) on first need.
    StreamFrameCodec* frameCodec();
    // The codec of the id becomes the nodes' (the output's count taken).
    void adoptCodec(VideoCodec* codec, int32_t codecId);
    // The first attached Video's node, or null.
    SObject* firstNode() const;
    void detachVideo(VideoRecord& record) override;

    NetStreamEngine& m_engine;
    std::shared_ptr<ActiveVideos> m_videos;
    VideoCodec* m_codec = nullptr;  // counted
    int32_t m_codecId = -1;
    std::vector<VideoRecord*> m_attached;
    FrameInfo m_shownFrame;
};
