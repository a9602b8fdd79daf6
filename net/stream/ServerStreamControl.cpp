#include <algorithm>
#include <string>

#include "net/stream/NetStreamEngine.h"
#include "net/stream/StreamControl.h"

namespace {

constexpr int32_t kCommandArgument = 3;
constexpr uint32_t kSmartPauseLimit = 600000;
constexpr uint32_t kHeldPauseRefill = 60000;
constexpr uint32_t kSwitchPointCapability = 0x80;
constexpr int32_t kSeekStartVersion = 12;

}  // namespace

std::vector<CommandValue> ServerStreamControl::argumentsOf(const StreamCall& call) {
    std::vector<CommandValue> values;
    for (int32_t i = kCommandArgument; i < call.count(); i++)
        values.push_back(call.valueAt(i));
    return values;
}

void ServerStreamControl::send(const char* name, std::vector<CommandValue> values) {
    m_engine.sendCommand(name, 0, values);
}

bool ServerStreamControl::recordedWithBuffer() {
    return m_engine.m_bufferTime != 0 && m_engine.m_buffer.recorded();
}

void ServerStreamControl::resetState(bool all) {
    m_flushedWhilePaused = false;
    m_pauseSeen = false;
    m_transmitStopped = false;
    if (all)
        m_holdingPause = false;
}

bool ServerStreamControl::playWithOptions(StreamCall& call, std::vector<CommandValue>* rewritten) {
    if (call.kind(kCommandArgument) != CommandValue::kObject)
        return false;
    const CommandValue name = call.member(kCommandArgument, "streamName");
    const CommandValue start = call.member(kCommandArgument, "start");
    const CommandValue length = call.member(kCommandArgument, "len");
    const CommandValue transition = call.member(kCommandArgument, "transition");
    bool append = false;
    if (transition.kind == CommandValue::kString) {
        const std::string& how = transition.text;
        if (how == "stop") {
            *rewritten = {CommandValue::of(false)};
            return true;
        }
        append = how == "append";
        const bool plain = how == "reset" || append ||
                           (how == "resume" && m_engine.m_buffer.bufferedLength(false) == 0 && m_engine.m_time == 0);
        if (!plain) {
            if (how == "resume") {
                call.setMemberNumber(kCommandArgument, "offset", m_engine.m_requestedStart / 1000.0);
                m_engine.setResumeWait(true);
            } else if (how == "switch") {
                const CommandValue offset = call.member(kCommandArgument, "offset");
                if (offset.kind == CommandValue::kNumber) {
                    double at = offset.number;
                    if (at < 0) {
                        const double fed = std::max(m_engine.lastAudioFedTime(), m_engine.lastVideoFedTime()) / 1000.0;
                        at = std::min(3.0, double(m_engine.m_buffer.bufferedLength(true))) +
                             std::max(double(m_engine.m_time), fed);
                        call.setMemberNumber(kCommandArgument, "offset", at);
                    } else if (at <= m_engine.m_time) {
                        m_engine.dispatchStatus("NetStream.Play.Failed", "error",
                                                "Switch offset is earlier than current stream time");
                        return true;
                    }
                    if (m_engine.m_bufferTime != 0 && m_engine.m_connection != nullptr &&
                        m_engine.m_connection->hasServerCapability(kSwitchPointCapability))
                        m_engine.m_pendingSwitchPoint = int32_t(at * 1000);
                }
                m_engine.m_switchPending = true;
            }
            m_engine.m_playRequested = true;
            return false;
        }
    }
    if (name.kind != CommandValue::kString) {
        *rewritten = {CommandValue::of(false)};
        return true;
    }
    const double startMs = start.kind == CommandValue::kNumber ? start.number * 1000 : -2;
    const double lengthMs = length.kind == CommandValue::kNumber ? length.number * 1000 : -1;
    if (append) {
        *rewritten = {name, CommandValue::of(startMs), CommandValue::of(lengthMs), CommandValue::of(false)};
    } else if (length.kind == CommandValue::kNumber) {
        *rewritten = {name, CommandValue::of(startMs), CommandValue::of(lengthMs)};
    } else if (start.kind == CommandValue::kNumber) {
        *rewritten = {name, CommandValue::of(startMs)};
    } else {
        *rewritten = {name};
    }
    return true;
}

bool ServerStreamControl::play(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    engine.m_playRequested = true;
    engine.m_hardwareDecoderChoice = false;
    if (engine.m_streamMode == NetStreamEngine::kPublishingMode || engine.m_pendingClose) {
        engine.m_pendingClose = false;
        engine.close(false);
        engine.m_playRequested = true;
    }
    if (call.isBoolean(kCommandArgument)) {
        if (!call.valueAt(kCommandArgument).boolean) {
            engine.m_time = 0;
            engine.m_playRequested = false;
        }
        engine.m_paused = false;
    }
    const bool reset = engine.m_streamMode != NetStreamEngine::kPlayingMode ||
                       (call.isBoolean(6) && call.valueAt(6).boolean) ||
                       (engine.m_bufferTime != 0 && engine.m_buffer.recorded() && call.count() < 7);
    if (reset) {
        engine.m_time = 0;
        engine.resetPlayback(false, false);
    }
    if (!engine.m_paused)
        engine.m_streamMode = NetStreamEngine::kPlayingMode;
    engine.applyBufferTime(engine.m_bufferTime, reset);
    if (reset && engine.m_paused && m_holdingPause)
        sendPause(false);
    m_pauseSeen = false;
    engine.m_requestedStart = call.isNumber(4) ? int32_t(call.valueAt(4).number) : 0;
    // A length (ms) ends the play that much after its start.
    const double length = call.isNumber(5) ? call.valueAt(5).number : -1;
    const double end = std::max(0.0, double(engine.m_requestedStart)) + length;
    engine.m_feedLimit.store(length >= 0 && end < 4294967295.0 ? uint32_t(end) : NetStreamEngine::kNoFeedLimit);
    if (call.isString(kCommandArgument) && !call.valueAt(kCommandArgument).text.empty())
        engine.m_currentStreamName = call.valueAt(kCommandArgument).text;
    return false;
}

bool ServerStreamControl::seek(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    if (engine.m_streamMode == NetStreamEngine::kPublishingMode)
        return false;
    const bool numeric = call.isNumber(kCommandArgument);
    const double target = numeric ? call.valueAt(kCommandArgument).number : 0;
    if (numeric && engine.m_streamMode == NetStreamEngine::kPlayingMode && engine.m_contentVersion >= kSeekStartVersion)
        engine.dispatchStatus("NetStream.SeekStart.Notify", "status",
                              ("Start Seeking " + std::to_string(int64_t(target))).c_str());
    if (engine.m_streamMode == NetStreamEngine::kPlayingMode && numeric && engine.m_bufferTime != 0 &&
        engine.seekInBuffer(int32_t(target))) {
        // Served from the buffer: the server only hears where the client is.
        send("seekRaw", argumentsOf(call));
        m_flushedWhilePaused = false;
        return true;
    }
    if (engine.m_streamMode == NetStreamEngine::kPlayingMode && numeric) {
        {
            CriticalSectionHolder hold(&engine.m_stateLock);
            engine.pendTimeJump(-1);
            engine.clearPlayFlags();
        }
        m_pauseSeen = false;
        if (engine.m_paused && m_holdingPause && engine.m_bufferTime != 0)
            sendPause(false);
        if (engine.m_bufferTime != 0)
            engine.m_buffer.reset(0, false);
        else
            engine.clearArrivals();
        m_flushedWhilePaused = false;
        engine.m_requestedStart = int32_t(target);
        return false;
    }
    m_pauseSeen = false;
    engine.m_serverStarted = true;
    engine.markTimeJump();
    engine.m_streamMode = NetStreamEngine::kPlayingMode;
    engine.clearPlayFlags();
    return false;
}

bool ServerStreamControl::pause(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    const bool wasPaused = engine.m_paused;
    const bool paused = call.isBoolean(kCommandArgument) ? call.valueAt(kCommandArgument).boolean : !wasPaused;
    const bool changed = paused != wasPaused;
    bool handled = false;
    if (engine.m_streamMode != NetStreamEngine::kPlayingMode) {
        engine.m_paused = paused;
        if (!paused) {
            m_pauseSeen = false;
            engine.m_serverStarted = true;
            engine.markTimeJump();
            engine.clearPlayFlags();
            engine.m_streamMode = NetStreamEngine::kPlayingMode;
        }
        return false;
    }
    if (!recordedWithBuffer()) {
        if (changed && paused && engine.m_bufferTime != 0) {
            engine.m_buffer.reset(0, false);
            m_flushedWhilePaused = true;
        } else if (changed && engine.m_bufferTime == 0) {
            engine.clearArrivals();
            m_flushedWhilePaused = true;
        }
    } else {
        if (!changed && !paused)
            m_pauseSeen = true;
        if (paused) {
            engine.m_buffer.reset(0, true);
            m_pauseSeen = true;
        }
        const double timeMs = double(int64_t(engine.m_time * 1000));
        if (paused) {
            engine.m_buffer.postPause(true);
            const uint32_t buffered = engine.m_buffer.bufferedLength(true);
            if (buffered <= std::max(kSmartPauseLimit, 2 * engine.m_bufferTime)) {
                send("pauseRaw", {CommandValue::of(true), CommandValue::of(timeMs)});
                if (!wasPaused)
                    m_holdingPause = true;
            } else {
                engine.m_buffer.reset(0, false);
                m_flushedWhilePaused = true;
                send("pause", argumentsOf(call));
                engine.expectPauseNotification();
                m_holdingPause = false;
            }
        } else if (m_holdingPause) {
            if (m_pauseSeen) {
                engine.m_buffer.reset(0, true);
                engine.setResumeWait(false);
            } else {
                engine.m_buffer.reset(0, false);
                m_flushedWhilePaused = true;
            }
            engine.m_buffer.postPause(false);
            engine.m_buffer.postPlayStart(false);
            send("pauseRaw", {CommandValue::of(false), CommandValue::of(timeMs)});
        } else {
            engine.m_buffer.postPause(false);
            if (m_pauseSeen && changed)
                engine.m_buffer.postPlayStart(false);
            send("pause", {CommandValue::of(false), CommandValue::of(double(engine.m_requestedStart))});
            engine.setResumeWait(true);
            m_holdingPause = false;
        }
        handled = true;
    }
    if (changed) {
        CriticalSectionHolder hold(&engine.m_stateLock);
        engine.m_paused = paused;
        if (paused) {
            if (!engine.m_timeJumpPending.load())
                engine.pendTimeJump(int32_t(engine.m_time * 1000));
            engine.m_buffer.stopClock();
        } else {
            engine.markTimeJump();
            if (engine.m_pendingStartTime.load() < 0)
                engine.m_pendingStartTime.store(int32_t(engine.m_time * 1000));
            m_flushedWhilePaused = false;
        }
    }
    return handled;
}

bool ServerStreamControl::publish(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    if (engine.m_streamMode == NetStreamEngine::kPlayingMode)
        engine.close(false);
    const bool stop = call.isBoolean(kCommandArgument) && !call.valueAt(kCommandArgument).boolean;
    engine.m_streamMode = stop ? NetStreamEngine::kIdle : NetStreamEngine::kPublishingMode;
    engine.setPublishing(!stop);
    engine.applyBufferTime(engine.m_bufferTime, true);
    engine.m_timeOrigin = engine.publishClock() / 1000.0;
    engine.m_paused = false;
    engine.m_time = 0;
    return false;
}

void ServerStreamControl::closeStream(bool disposing) {
    NetStreamConnectionLink* connection = m_engine.m_connection;
    if (connection == nullptr || connection->isNullConnection())
        return;
    // A publisher to peers has no stream of the server's and no flows of
    // its own (its subscribers have theirs); its id is no server's.
    if (m_engine.takesPeerFlows())
        return;
    send("closeStream", {});
    // A stream of a peer deletes itself on its own flows, before they
    // close (once closed, a message would open new ones); one within a
    // group has nothing to delete; a server's stream tells the server on
    // the connection's channel.
    const bool ofAPeer = m_engine.isPeerStream();
    if (disposing && ofAPeer)
        send("deleteStream", {CommandValue::of(double(m_engine.streamId()))});
    connection->closeStreamFlows(m_engine);
    if (disposing && !ofAPeer && !m_engine.isGroupStream())
        m_engine.sendDeleteStream();
}

void ServerStreamControl::sendPause(bool force) {
    if (!force && !(recordedWithBuffer() && m_holdingPause))
        return;
    send("pause", {CommandValue::of(true), CommandValue::of(double(m_engine.m_requestedStart))});
    m_engine.setResumeWait(true);
    m_engine.expectPauseNotification();
    m_holdingPause = false;
}

void ServerStreamControl::service() {
    NetStreamEngine& engine = m_engine;
    if (engine.m_bufferTime == 0 || !engine.m_paused || !m_holdingPause)
        return;
    const uint32_t refill = std::min(engine.m_maxPauseBufferTime, std::max(kHeldPauseRefill, 2 * engine.m_bufferTime));
    if (engine.m_buffer.bufferedLength(true) >= refill)
        sendPause(false);
}

void ServerStreamControl::setTransmit(bool on) {
    CriticalSectionHolder hold(&m_engine.m_buffer.lock());
    m_transmitStopped = !on;
    m_engine.setResumeWait(true);
    send(on ? "startTransmit" : "stopTransmit",
         {CommandValue::of(bool(m_engine.m_paused)), CommandValue::of(double(m_engine.m_requestedStart))});
}
