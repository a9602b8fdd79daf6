#include "net/socket/PolicySocketConnection.h"

PolicySocketConnection::PolicySocketConnection(CorePlayer& player, PolicyFileManager* manager, PolicyFile* file)
    : SocketConnection(player), PolicyFetch(manager, file) {}

PolicySocketConnection::~PolicySocketConnection() = default;

void PolicySocketConnection::abandon() {
    detachFile();
    closeSocket();
    setState(kClosed, true);
}

void PolicySocketConnection::onConnect(bool failed) {
    if (!connected(failed))
        return;
    // The request and its terminating zero byte.
    sendBytes(kRequest, int32_t(sizeof kRequest));
    flushOutput();
}

void PolicySocketConnection::closeConnection() { setState(kClosed, true); }
