// DebuggerIncomingPort: the port an application that asks to wait for its
// debugger (the descriptor's incoming debug port) opens on 127.0.0.1. The
// first debugger to connect there gets the connection; its messages queue
// here for the debugger agent.
#pragma once

#include <cstdint>

#include "player/debugger/DebuggerConnection.h"
#include "player/debugger/DebuggerSocketEventQueue.h"

class MessageQueue;

class DebuggerIncomingPort {
public:
    explicit DebuggerIncomingPort(MessageQueue& player) : m_connection(player, &m_events) {}

    // Opens the port (0: one the system picks); false when it cannot be
    // opened.
    bool open(int32_t port) { return m_connection.listen(port) == 1; }
    DebuggerConnection& connection() { return m_connection; }
    DebuggerSocketEventQueue& events() { return m_events; }

private:
    // Declared first: the connection's worker pushes into it until the
    // connection is gone.
    DebuggerSocketEventQueue m_events;
    DebuggerConnection m_connection;
};
