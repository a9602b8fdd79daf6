#include "net/http/IOSNetworkChangeMonitor.h"

#include "platform/ioskit/Reachability.h"

IOSNetworkChangeMonitor::~IOSNetworkChangeMonitor() {
    if (m_observer != 0)
        ioskit::removeReachabilityObserver(m_observer);
}

void IOSNetworkChangeMonitor::start() {
    if (m_observer != 0)
        return;
    m_observer = ioskit::addReachabilityObserver([this] { notifyChange(); });
    setStarted();
}
