// PolicySocketConnection: a socket policy fetch in the clear, for
// "xmlsocket://" files, over the player's socket connection endpoint (its
// connect thread, then reads and writes polled on the main thread).
#pragma once

#include <cstdint>

#include "net/socket/PolicyFetch.h"
#include "net/socket/SocketConnection.h"

class PolicySocketConnection final : public SocketConnection, public PolicyFetch {
public:
    PolicySocketConnection(CorePlayer& player, PolicyFileManager* manager, PolicyFile* file);

    void abandon() override;
    const SocketAddress& reachedAddress() const override { return targetAddress(); }

protected:
    ~PolicySocketConnection() override;

    void onConnect(bool failed) override;
    void onClosed() override { closed(); }
    void onData(bool error, const uint8_t* data, int32_t length) override { received(error, data, length); }
    void closeConnection() override;
};
