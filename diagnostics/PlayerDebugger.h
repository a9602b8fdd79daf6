// PlayerDebugger: the player's side of a debugger connection. This build has
// no debugger transport: a debugger counts as connected only when a test
// connects it, and the console lines it would send are kept for the test to
// read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PlayerDebugger {
public:
    struct ConsoleNotice {
        int32_t kind;
        int32_t id;
        std::string text;  // the formatted line ("" for a bare notice)
    };

    bool isConnected() const { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }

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

    const std::vector<ConsoleNotice>& notices() const { return m_notices; }
    const std::vector<std::string>& loadFailures() const { return m_loadFailures; }

private:
    bool m_connected = false;
    std::vector<ConsoleNotice> m_notices;
    std::vector<std::string> m_loadFailures;
};
