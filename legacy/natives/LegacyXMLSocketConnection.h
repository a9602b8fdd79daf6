// LegacyXMLSocketConnection: the TCP connection of a legacy XML socket
// object. It tells the object's record what happens; once detached (the
// object went, or closed it) it tells nobody.
#pragma once

#include "net/socket/SocketConnection.h"

struct LegacyXMLSocketRecord;

class LegacyXMLSocketConnection final : public SocketConnection {
public:
    LegacyXMLSocketConnection(CorePlayer& player, LegacyXMLSocketRecord* record)
        : SocketConnection(player), m_record(record) {}

    void detach() { m_record = nullptr; }
    // The endpoint is closed: its record stops pointing at it (the
    // registry deletes it later).
    void onClose() override;

protected:
    ~LegacyXMLSocketConnection() override = default;

    void onConnect(bool failed) override;
    void onClosed() override;
    void onData(bool error, const uint8_t* data, int32_t length) override;

private:
    LegacyXMLSocketRecord* m_record;
};
