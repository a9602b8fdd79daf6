// NetStreamConnectionLink: what a stream engine needs of the connection it
// plays or publishes on, so the engine links no player code. The streaming
// connection implements it; tests stand in for it.
#pragma once

#include <cstdint>

class ChunkStream;
class MessageChannelConnection;
class NetStreamEngine;

class NetStreamConnectionLink {
public:
    // The connection's clock in milliseconds.
    virtual int32_t streamClockMs() = 0;
    // The URI the connection was made with.
    virtual const char* connectionUri() = 0;
    // A connection made with a null URL (local and progressive play).
    virtual bool isNullConnection() = 0;
    // A legacy NetConnection (a LegacyNetConnection), rather than a script
    // one or a stream's own link to local files.
    virtual bool isLegacyConnection() const { return false; }
    // Whether what a stream publishes goes out now: the connection's
    // transport is up.
    virtual bool canSendMedia() = 0;
    // A capability bit the server announced (0x20 moving streams, 0x40
    // in-buffer seek, 0x80 switch points).
    virtual bool hasServerCapability(uint32_t bit) = 0;
    virtual uint32_t streamObjectEncoding() = 0;
    // What the engine's channels send through.
    virtual MessageChannelConnection* channelConnection() = 0;
    // The chunk writer lists the channels' chunk streams (a channel
    // retires its own).
    virtual void addChunkStream(ChunkStream* stream, uint32_t weight, int32_t kind) = 0;
    // A command body for the connection's own command channel (stream 0).
    virtual void sendConnectionCommand(uint8_t type, const uint8_t* bytes, int32_t length) = 0;
    // The engine goes: the connection forgets it.
    virtual void removeStream(NetStreamEngine* stream) = 0;
    // A user control message of those bytes; the sender is woken.
    virtual void queueUserControl(const uint8_t* bytes, int32_t length) = 0;
    // The stream closed: a peer-to-peer connection closes the stream's
    // flows once what it queued went out (other connections have none).
    virtual void closeStreamFlows(NetStreamEngine& stream) { static_cast<void>(stream); }
    // What the transport knows of the peer-to-peer flow that carries the
    // stream's channel of `kind` (0 audio, 1 video, 2 data, 3 other): its
    // session's smoothed round-trip time and its delivery ratio. False when
    // that channel has no such flow (other connections have none).
    struct PeerFlowFigures {
        double smoothedRttMs = 0;
        double deliveryRatio = 1;
    };
    virtual bool peerFlowFigures(NetStreamEngine& /*stream*/, int /*kind*/, PeerFlowFigures* /*figures*/) {
        return false;
    }
    // The player's side (main thread): the stream started (true) or
    // stopped decoding; and a decoder's notice that every other stream of
    // the player hears.
    virtual void setStreamActive(bool /*active*/) {}
    virtual void notifyOtherStreams(NetStreamEngine& /*stream*/, bool /*flag*/) {}

protected:
    ~NetStreamConnectionLink() = default;
};
