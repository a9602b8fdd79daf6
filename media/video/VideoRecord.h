// VideoRecord: what a script Video's display node is attached to: the
// current source (a stream's video output or a camera device), whether
// that source is a NetStream's, and the stream engine whose decoded size
// the Video reports. The Video object holds the record; a source keeps the
// records attached to it and unlinks them when it goes first.
#pragma once

#include <cstdint>

class NetStreamEngine;
class SObject;
struct VideoRecord;

// A source of frames a Video attaches to. Both operations run on the main
// thread from the Video's natives, or from the Video's or the source's end
// with the record's node already cleared (a node may die in the same sweep).
class VideoSourceLink {
public:
    // The record becomes this source's: record.source is this.
    virtual void attachVideo(VideoRecord& record) = 0;
    // The record leaves this source: record.source is null again.
    virtual void detachVideo(VideoRecord& record) = 0;

protected:
    ~VideoSourceLink() = default;
};

struct VideoRecord {
    // The source is a NetStream's video output.
    static constexpr uint32_t kNetStreamSource = 0x400;
    // The node is a StageVideo's plane, not a Video in the display list.
    static constexpr uint32_t kStageVideoPlane = 0x40;

    // Detaches the current source, if any.
    void detachSource() {
        if (source != nullptr)
            source->detachVideo(*this);
    }
    // Makes `to` the current source of the Video whose node is `videoNode`,
    // marked as a NetStream's or not; attaching the current one again
    // changes nothing.
    void attachSource(VideoSourceLink* to, SObject* videoNode, bool netStreamSource) {
        if (to == source)
            return;
        detachSource();
        node = videoNode;
        if (netStreamSource)
            flags |= kNetStreamSource;
        else
            flags &= ~kNetStreamSource;
        to->attachVideo(*this);
    }

    // The Video's node while the Video lives (null: touch no node).
    SObject* node = nullptr;
    VideoSourceLink* source = nullptr;
    uint32_t flags = 0;
    // The engine of an attached NetStream (null: none).
    NetStreamEngine* streamEngine = nullptr;
};
