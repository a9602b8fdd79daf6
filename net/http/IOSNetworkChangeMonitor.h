// IOSNetworkChangeMonitor: the network change monitor over the platform's
// reachability service. It knows no addresses of the device beyond those
// every caller tests first.
#pragma once

#include <cstdint>

#include "net/NetworkChangeMonitor.h"

class IOSNetworkChangeMonitor final : public NetworkChangeMonitor {
public:
    using NetworkChangeMonitor::NetworkChangeMonitor;
    ~IOSNetworkChangeMonitor() override;

    bool isLocalAddress(const SocketAddress&) const override { return false; }
    void start() override;

private:
    int32_t m_observer = 0;
};
