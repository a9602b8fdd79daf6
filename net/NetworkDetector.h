// NetworkDetector: watches the device's network for changes on the player's
// behalf. The player makes it on first use and starts it
// (CorePlayer::getNetworkDetector) and deletes it at its stop. The
// platform stand-in has no reachability service to watch: started, the
// detector watches nothing, so it reports no change.
#pragma once

class SocketAddress;

class NetworkDetector {
public:
    // Whether the address is one of this device's own; the stand-in knows
    // none beyond loopback and link-local, which callers test first.
    bool isLocalAddress(const SocketAddress&) const { return false; }
    void start() { m_started = true; }
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};
