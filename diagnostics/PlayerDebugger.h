// PlayerDebugger: the player's side of a debugger connection. It is
// connected while its transport holds a socket (or when a test connects it);
// the agent that would speak the debugger's protocol over the transport
// comes later, so only trace lines go on the wire, and the console lines it
// would send are kept for tests to read.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/DebuggerTransport.h"

class PlayerDebugger {
public:
    struct ConsoleNotice {
        int32_t kind;
        int32_t id;
        std::string text;  // the formatted line ("" for a bare notice)
    };

    // Message type of a trace line.
    static constexpr uint32_t kTraceMessage = 5;

    bool isConnected() const { return m_connected || (m_transport != nullptr && m_transport->isConnected()); }
    void setConnected(bool connected) { m_connected = connected; }
    // The connection frames go out on (null: none); not owned.
    void setTransport(DebuggerTransport* transport, uint32_t playerId) {
        m_transport = transport;
        m_playerId = playerId;
    }

    // A trace line: the frame {L = strlen + 1, type 5, the text and its NUL}
    // on the transport; nothing unless connected.
    void sendTrace(const char* text) {
        if (!isConnected())
            return;
        m_traces.emplace_back(text);
        if (m_transport == nullptr || !m_transport->isConnected())
            return;
        const uint32_t length = uint32_t(std::strlen(text)) + 1;
        std::vector<uint8_t> frame(8 + size_t(length));
        for (int i = 0; i < 4; i++) {
            frame[size_t(i)] = uint8_t(length >> (8 * i));
            frame[size_t(4 + i)] = uint8_t(kTraceMessage >> (8 * i));
        }
        std::memcpy(frame.data() + 8, text, length);
        m_transport->send(m_playerId, frame.data(), int32_t(frame.size()));
        m_transport->flush();
    }

    // One console line: nothing unless connected.
    void sendConsoleNotice(int32_t kind, int32_t id, std::string text) {
        if (m_connected)
            m_notices.push_back({kind, id, std::move(text)});
    }
    // A load that could not start.
    void traceLoadFailure(const char* url) {
        if (m_connected)
            m_loadFailures.emplace_back(url != nullptr ? url : "");
    }

    // The script debugging the content chose (its debug tag decides once):
    // 2 not decided yet, 1 the VM's (script-version-3 content), 0 legacy.
    int32_t scriptDebugState() const { return m_scriptDebugState; }
    void setScriptDebugState(int32_t state) { m_scriptDebugState = state; }
    // Why legacy script stopped: 0 running, 1 a breakpoint, 3 a step that
    // stops on the nearest line, 5 a step.
    int32_t stopState() const { return m_stopState; }
    void setStopState(int32_t state) { m_stopState = state; }
    bool isStepping() const { return m_stepping; }
    void setStepping(bool stepping) { m_stepping = stepping; }

    // A legacy stop: the source position and the call stack's lines, from
    // the innermost frame.
    struct LegacyStop {
        uint32_t position;
        std::vector<std::string> frames;
    };
    void stopInLegacyScript(uint32_t position, std::vector<std::string> frames) {
        m_legacyStops.push_back({position, std::move(frames)});
    }
    const std::vector<LegacyStop>& legacyStops() const { return m_legacyStops; }
    // A content's debug information was requested from `url`.
    void debugInfoRequested(const char* url) { m_debugInfoRequests.emplace_back(url); }
    const std::vector<std::string>& debugInfoRequests() const { return m_debugInfoRequests; }

    const std::vector<ConsoleNotice>& notices() const { return m_notices; }
    const std::vector<std::string>& loadFailures() const { return m_loadFailures; }
    const std::vector<std::string>& traces() const { return m_traces; }

private:
    bool m_connected = false;
    DebuggerTransport* m_transport = nullptr;
    uint32_t m_playerId = 0;
    std::vector<std::string> m_traces;
    std::vector<ConsoleNotice> m_notices;
    std::vector<std::string> m_loadFailures;
    int32_t m_scriptDebugState = 2;
    int32_t m_stopState = 0;
    bool m_stepping = false;
    std::vector<LegacyStop> m_legacyStops;
    std::vector<std::string> m_debugInfoRequests;
};
