// NetworkChangeMonitor: watches the device's network on the player's
// behalf. The player makes it the first time script listens for
// "networkChange" on the application and deletes it at its stop; a change
// reaches the application object, which tells script two seconds after the
// last change of a burst.
#pragma once

class CorePlayer;
class SocketAddress;

class NetworkChangeMonitor {
public:
    explicit NetworkChangeMonitor(CorePlayer* player) : m_player(player) {}
    virtual ~NetworkChangeMonitor() = default;
    NetworkChangeMonitor(const NetworkChangeMonitor&) = delete;
    NetworkChangeMonitor& operator=(const NetworkChangeMonitor&) = delete;

    // Whether the address is one of this device's own (beyond loopback and
    // link-local, which callers test first).
    virtual bool isLocalAddress(const SocketAddress& address) const = 0;
    virtual void start() = 0;
    bool isStarted() const { return m_started; }

protected:
    // The network changed: the application object hears it, inside the
    // player's entry guard (nothing when the player must close).
    void notifyChange();
    void setStarted() { m_started = true; }

private:
    CorePlayer* m_player;
    bool m_started = false;
};
