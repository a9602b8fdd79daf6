// The player's list of streaming connections, as far as their remote calls
// over HTTP need it: the frame advance posts each connection's calls, and
// the URL callbacks of a posted envelope find the connection that owns it.
#include <algorithm>

#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "player/CorePlayer.h"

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
    NetConnectionIO::reapRetired(false);
}

void CorePlayer::dropNetConnection(NetConnectionCore* connection) {
    if (connection == nullptr)
        return;
    connection->close();
    m_droppedNetConnections.push_back(connection);
}

void CorePlayer::closeNetConnections() {
    const std::vector<NetConnectionCore*> connections = m_netConnections;
    for (NetConnectionCore* connection : connections)
        connection->close();
    std::vector<NetConnectionCore*> dropped;
    dropped.swap(m_droppedNetConnections);
    for (NetConnectionCore* connection : dropped)
        delete connection;
    NetConnectionIO::reapRetired(true);
}
