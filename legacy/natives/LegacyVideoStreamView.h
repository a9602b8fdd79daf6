// LegacyVideoStreamView: what a legacy Video object keeps while it shows a
// legacy NetStream: the record the stream's video output knows the Video
// by, holding the Video's node. The view is a collector root over that
// node, so the stream never draws into a node the collector freed: a node
// taken off the stage is destroyed, draws nowhere, and stays allocated
// until the Video lets the stream go, shows another, or dies. The view is
// the Video object's native data and goes with it. Main thread only.
#pragma once

#include <cstddef>

#include "media/video/VideoRecord.h"
#include "memory/GCRoot.h"

class CorePlayer;
class NetStreamEngine;
class SObject;
class ScriptObject;

class LegacyVideoStreamView final : public TXgc::GCRoot {
public:
    // The view of a legacy Video object, or null before it first showed a
    // stream.
    static LegacyVideoStreamView* of(ScriptObject* video);
    // The view of a legacy Video object, made on first need.
    static LegacyVideoStreamView* ensure(CorePlayer* player, ScriptObject* video);

    // Lets the stream go, touching no node (the node may die in the same
    // sweep as the Video).
    ~LegacyVideoStreamView() override;
    LegacyVideoStreamView(const LegacyVideoStreamView&) = delete;
    LegacyVideoStreamView& operator=(const LegacyVideoStreamView&) = delete;

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The node shows the stream's frames (the stream it showed lets it go;
    // the one it shows already changes nothing).
    void show(NetStreamEngine& stream, SObject* node);
    // The stream shown lets the node go.
    void stop();
    // The stream shown, or null.
    NetStreamEngine* stream() const { return m_record.streamEngine; }

private:
    explicit LegacyVideoStreamView(CorePlayer* player);

    VideoRecord m_record;
};
