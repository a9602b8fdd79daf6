// The player's list of streaming connections, as far as their remote calls
// over HTTP need it: the frame advance posts each connection's calls, and
// the URL callbacks of a posted envelope find the connection that owns it;
// and the streams on connections to null, which step here; and the notice
// every stream gets when the display context goes and comes back, and those
// its streams' decoders send.
#include <algorithm>
#include <functional>
#include <vector>

#include "net/stream/NetStreamEngine.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/CorePlayer.h"

namespace {

// The data messages one stream delivers in a service, as a connection's do.
constexpr int32_t kNullStreamDataPerFrame = 17;

// A notice to every stream of every connection and to the streams on
// connections to null. The notices run no script: the lists stay as they
// are.
void notifyEveryStream(const std::vector<NetConnectionCore*>& connections,
                       const std::vector<NetStreamEngine*>& nullConnectionStreams,
                       const std::function<void(NetStreamEngine&)>& notify) {
    for (NetConnectionCore* connection : connections)
        for (NetStreamEngine* stream : connection->listedStreams())
            notify(*stream);
    for (NetStreamEngine* stream : nullConnectionStreams)
        notify(*stream);
}

}  // namespace

void CorePlayer::registerNetConnection(NetConnectionCore* connection) {
    if (std::find(m_netConnections.begin(), m_netConnections.end(), connection) == m_netConnections.end())
        m_netConnections.insert(m_netConnections.begin(), connection);
}

void CorePlayer::unregisterNetConnection(NetConnectionCore* connection) {
    m_netConnections.erase(std::remove(m_netConnections.begin(), m_netConnections.end(), connection),
                           m_netConnections.end());
}

NetConnectionCore* CorePlayer::findRemotingOwner(ScriptObject* packet) const {
    for (NetConnectionCore* connection : m_netConnections)
        if (connection->remotingConnectionOf(packet) != nullptr)
            return connection;
    return nullptr;
}

void CorePlayer::flushRemotingConnections() {
    // A post may run no script, but a copy keeps the walk safe anyway.
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections)
        if (std::find(m_netConnections.begin(), m_netConnections.end(), connection) != m_netConnections.end())
            connection->flushRemoting();
}

void CorePlayer::reportNetworkChangeToConnections() {
    // A status handler may close or make connections.
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections)
        if (std::find(m_netConnections.begin(), m_netConnections.end(), connection) != m_netConnections.end())
            connection->networkChanged();
}

void CorePlayer::serviceNetConnections() {
    std::vector<NetConnectionCore*> dropped;
    dropped.swap(m_droppedNetConnections);
    for (NetConnectionCore* connection : dropped)
        delete connection;
    // A callback may close or drop connections: each is looked up again.
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections)
        if (std::find(m_netConnections.begin(), m_netConnections.end(), connection) != m_netConnections.end())
            connection->serviceFrame();
    // As a connection steps its streams: the data due, then the engine.
    const std::vector<NetStreamEngine*> streams = m_nullConnectionStreams;
    for (NetStreamEngine* stream : streams) {
        auto alive = [&] {
            return std::find(m_nullConnectionStreams.begin(), m_nullConnectionStreams.end(), stream) !=
                   m_nullConnectionStreams.end();
        };
        for (int32_t i = 0; i < kNullStreamDataPerFrame && alive(); i++)
            if (!stream->dispatchNextData())
                break;
        if (alive())
            stream->process();
    }
    NetConnectionIO::reapRetired(false);
}

void CorePlayer::reportDisplayContextLostToStreams() {
    notifyEveryStream(m_netConnections, m_nullConnectionStreams,
                      [](NetStreamEngine& stream) { stream.onDisplayContextLost(); });
}

void CorePlayer::presentStreamFramesAgain() {
    notifyEveryStream(m_netConnections, m_nullConnectionStreams,
                      [](NetStreamEngine& stream) { stream.invalidatePresentedFrame(); });
}

void CorePlayer::setStreamActive(bool active) {
    m_activeStreams = std::max(0, m_activeStreams + (active ? 1 : -1));
}

void CorePlayer::notifyOtherStreams(NetStreamEngine* stream, bool flag) {
    notifyEveryStream(m_netConnections, m_nullConnectionStreams, [&](NetStreamEngine& other) {
        if (&other != stream)
            other.onOtherStreamActive(!flag);
    });
}

void CorePlayer::addNullConnectionStream(NetStreamEngine* stream) {
    if (std::find(m_nullConnectionStreams.begin(), m_nullConnectionStreams.end(), stream) ==
        m_nullConnectionStreams.end())
        m_nullConnectionStreams.push_back(stream);
}

void CorePlayer::removeNullConnectionStream(NetStreamEngine* stream) {
    m_nullConnectionStreams.erase(std::remove(m_nullConnectionStreams.begin(), m_nullConnectionStreams.end(), stream),
                                  m_nullConnectionStreams.end());
}

void CorePlayer::dropNetConnection(NetConnectionCore* connection) {
    if (connection == nullptr ||
        std::find(m_droppedNetConnections.begin(), m_droppedNetConnections.end(), connection) !=
            m_droppedNetConnections.end())
        return;
    connection->close();
    m_droppedNetConnections.push_back(connection);
}

void CorePlayer::closeNetConnectionsOf(ScriptPlayer* content) {
    if (content == nullptr || m_tearingDown || m_quitRequested)
        return;
    // A close runs status handlers, which may close or make connections.
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections)
        if (std::find(m_netConnections.begin(), m_netConnections.end(), connection) != m_netConnections.end() &&
            !connection->isDroppingWhenIdle() && connection->creatorContent() == content)
            connection->closeForContent();
}

void CorePlayer::closeNetConnections() {
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections) {
        // One that script let go waits for nobody but the frame service.
        if (connection->isDroppingWhenIdle()) {
            dropNetConnection(connection);
            continue;
        }
        connection->close();
        connection->releaseAtPlayerEnd();
    }
    // Closing for good lets each stream's control go, and with it the
    // stream's place in the list: nothing of them reaches the player later.
    const std::vector<NetStreamEngine*> streams = m_nullConnectionStreams;
    for (NetStreamEngine* stream : streams)
        stream->close(true);
    m_nullConnectionStreams.clear();
    std::vector<NetConnectionCore*> dropped;
    dropped.swap(m_droppedNetConnections);
    for (NetConnectionCore* connection : dropped)
        delete connection;
    NetConnectionIO::reapRetired(true);
}
