#include "net/p2p/rtmfp/P2PFlowGate.h"

#include "net/p2p/rtmfp/RecvFlow.h"

P2PFlowGate::~P2PFlowGate() {
    for (auto& entry : m_entries)
        for (Arrival& arrival : entry.second.arrivals)
            letGo(arrival);
    m_entries.clear();
}

void P2PFlowGate::letGo(Arrival& arrival) {
    if (arrival.flow->deliveryMode() == RecvFlow::kPaused)
        arrival.flow->setDeliveryMode(arrival.mode);
    release(arrival.flow);
}

bool P2PFlowGate::arrive(RecvFlow* flow, uint64_t tag, int32_t count) {
    if (!flow)
        return false;
    auto found = m_entries.find(tag);
    if (found == m_entries.end())
        found = m_entries.emplace(tag, Entry{count, {}}).first;
    Arrival arrival = {flow, flow->deliveryMode()};
    retain(flow);
    if (arrival.mode == RecvFlow::kOrdered)
        flow->setDeliveryMode(RecvFlow::kPaused);
    Entry& entry = found->second;
    entry.arrivals.push_back(arrival);
    if (int64_t(entry.arrivals.size()) >= int64_t(entry.expected)) {
        std::vector<Arrival> arrivals;
        arrivals.swap(entry.arrivals);
        m_entries.erase(found);
        for (Arrival& each : arrivals)
            letGo(each);
    }
    return true;
}

size_t P2PFlowGate::waiting(uint64_t tag) const {
    auto found = m_entries.find(tag);
    return found == m_entries.end() ? 0 : found->second.arrivals.size();
}
