// P2PFlowGate: holds back flows that must start delivering together. The
// far end announces on each of them a synchronisation tag and how many
// flows share it; every announced flow that delivers in order is held
// (paused) until that many announcements of the tag have arrived, then all
// of them go at once. Every arrival counts, a second one of the same flow
// too; a flow that delivers as received is counted but never held.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "net/p2p/support/P2PObject.h"

class RecvFlow;

class P2PFlowGate : public P2PObject {
public:
    ~P2PFlowGate() override;

    // Registers one arrival of the flow under the tag; the first arrival of
    // a tag fixes its count (0 counts as 1).
    bool arrive(RecvFlow* flow, uint64_t tag, int32_t count);
    // Arrivals still waiting under the tag.
    size_t waiting(uint64_t tag) const;

private:
    struct Arrival {
        RecvFlow* flow;  // retained
        int mode;
    };
    struct Entry {
        int32_t expected;
        std::vector<Arrival> arrivals;
    };
    static void letGo(Arrival& arrival);

    std::map<uint64_t, Entry> m_entries;
};
