// A connection owner for the engine's tests: it records the events, the
// address announcements and the messages that arrive, and hands out the
// messages a test queues. Header only: the engine's test files share it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/p2p/connection/RtmfpConnectionOwner.h"

namespace rtmfptest {

class RecordingOwner final : public RtmfpConnectionOwner {
public:
    struct Event {
        int kind;
        std::string code;
        std::string level;
    };
    void queueConnectionEvent(int kind, const char* code, const char* level) override {
        std::lock_guard<std::mutex> hold(lock);
        events.push_back({kind, code ? code : "", level ? level : ""});
    }
    void requestPeerRefresh() override {
        std::lock_guard<std::mutex> hold(lock);
        ++refreshes;
        changed.notify_all();
    }
    void sendPeerInfoCommand(const std::vector<std::string>& addresses) override {
        std::lock_guard<std::mutex> hold(lock);
        peerInfo.push_back(addresses);
    }
    bool takeOutgoingMessage(uint32_t& streamId, uint8_t& type, uint32_t& timestamp,
                             std::vector<uint8_t>& payload) override {
        std::lock_guard<std::mutex> hold(lock);
        if (outgoing.empty())
            return false;
        streamId = outgoing.front().streamId;
        type = outgoing.front().type;
        timestamp = 0;
        payload = std::move(outgoing.front().payload);
        outgoing.erase(outgoing.begin());
        return true;
    }
    bool holdsPeerFlows() override { return holdPeerFlows; }
    void deliverIncomingMessage(uint32_t streamId, uint8_t type, uint32_t, const uint8_t* payload,
                                uint32_t length) override {
        std::lock_guard<std::mutex> hold(lock);
        incoming.push_back(
            {streamId, type, std::vector<uint8_t>(payload, payload + length), std::exchange(notedRatio, -1)});
        changed.notify_all();
    }
    void noteDeliveryRatio(uint32_t, uint8_t, double deliveryRatio) override {
        std::lock_guard<std::mutex> hold(lock);
        notedRatio = deliveryRatio;
    }
    // A command for the server (type 20), or any message of a stream.
    void queueCommand(std::vector<uint8_t> payload, uint32_t streamId = 0, uint8_t type = 20) {
        std::lock_guard<std::mutex> hold(lock);
        outgoing.push_back({streamId, type, std::move(payload)});
    }
    bool waitForIncoming(size_t count) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(10), [&] { return incoming.size() >= count; });
    }
    size_t incomingCount() {
        std::lock_guard<std::mutex> hold(lock);
        return incoming.size();
    }
    std::vector<Event> takeEvents() {
        std::lock_guard<std::mutex> hold(lock);
        return std::move(events);
    }
    int refreshCount() {
        std::lock_guard<std::mutex> hold(lock);
        return refreshes;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Event> events;
    std::vector<std::vector<std::string>> peerInfo;
    int refreshes = 0;
    struct Incoming {
        uint32_t streamId;
        uint8_t type;
        std::vector<uint8_t> payload;
        // What the flow it came on had delivered (-1: not told).
        double deliveryRatio = -1;
    };
    struct Outgoing {
        uint32_t streamId;
        uint8_t type;
        std::vector<uint8_t> payload;
    };
    std::vector<Outgoing> outgoing;
    bool holdPeerFlows = true;
    std::vector<Incoming> incoming;
    double notedRatio = -1;
};

}  // namespace rtmfptest
