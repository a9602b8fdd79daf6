// StreamControl: what a stream does with the named commands script sends
// it (play2, play, seek, pause, publish): each answers true when it has
// handled the command, false when the command goes to the server as it
// is. ServerStreamControl serves streams on a server connection: it
// resolves the transitions it can in the client, holds a smart pause on
// recorded content, and sends the commands the engine itself needs. A
// null connection's streams have ProgressiveStreamControl (media/).
#pragma once

#include <vector>

#include "net/stream/StreamCall.h"

class NetStreamEngine;
class ProgressiveStreamControl;

class StreamControl {
public:
    virtual ~StreamControl() = default;
    // `rewritten`: a play2 that became a play, to run as that.
    virtual bool playWithOptions(StreamCall& call, std::vector<CommandValue>* rewritten) = 0;
    virtual bool play(StreamCall& call) = 0;
    virtual bool seek(StreamCall& call) = 0;
    virtual bool pause(StreamCall& call) = 0;
    virtual bool publish(StreamCall& call) = 0;
    virtual void closeStream(bool disposing) = 0;
    virtual void resetState(bool all) = 0;
    virtual bool isServerControl() const = 0;
    // The control of a stream on a connection to null, or null.
    virtual ProgressiveStreamControl* progressiveControl() { return nullptr; }
    // Each engine step.
    virtual void service() = 0;
    virtual void setTransmit(bool on) = 0;
};

class ServerStreamControl final : public StreamControl {
public:
    explicit ServerStreamControl(NetStreamEngine& engine) : m_engine(engine) {}

    bool playWithOptions(StreamCall& call, std::vector<CommandValue>* rewritten) override;
    bool play(StreamCall& call) override;
    bool seek(StreamCall& call) override;
    bool pause(StreamCall& call) override;
    bool publish(StreamCall& call) override;
    void closeStream(bool disposing) override;
    void resetState(bool all) override;
    bool isServerControl() const override { return true; }
    void service() override;
    void setTransmit(bool on) override;
    // The smart-pause hold: "pause" true at the requested start position.
    void sendPause(bool force);

    bool holdingPause() const { return m_holdingPause; }

private:
    // "seekRaw", "pause" and the others with their values after the null.
    void send(const char* name, std::vector<CommandValue> values);
    // The call's own arguments (3 on).
    static std::vector<CommandValue> argumentsOf(const StreamCall& call);
    bool recordedWithBuffer();

    NetStreamEngine& m_engine;
    bool m_flushedWhilePaused = false;
    bool m_holdingPause = false;
    bool m_pauseSeen = false;
    bool m_transmitStopped = false;
};
