// Moving a stream to another connection. Servers that keep a client's
// streams across its connections (capability 0x20) let a stream go on over
// a new connection: its chunk streams retire in the old connection's writer,
// the new connection's writer lists fresh ones, and the stream waits for the
// id its new connection's server gives it.
#include "net/stream/NetStreamConnectionLink.h"
#include "net/stream/NetStreamEngine.h"
#include "net/stream/StreamControl.h"

namespace {

constexpr uint32_t kKeepsStreamsAcrossConnections = 0x20;

bool keepsStreams(NetStreamConnectionLink* connection) {
    return connection != nullptr && !connection->isNullConnection() &&
           connection->hasServerCapability(kKeepsStreamsAcrossConnections);
}

}  // namespace

bool NetStreamEngine::moveToConnection(NetStreamConnectionLink* next) {
    NetStreamConnectionLink* old = m_connection;
    if (next == old || !keepsStreams(old) || !keepsStreams(next))
        return false;
    unregisterChannels();
    old->removeStream(this);
    m_connection = next;
    rebindConnection();
    return true;
}

void NetStreamEngine::rebindConnection() {
    setStreamId(0);
    registerChannels();
    if (!m_paused)
        return;
    // A paused stream tells its new server so, unless its buffer already
    // holds the server's pause.
    if (!control().isServerControl())
        return;
    auto& server = static_cast<ServerStreamControl&>(control());
    if (!(!directFeed() && server.holdingPause()))
        server.sendPause(true);
}
