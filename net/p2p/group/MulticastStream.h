// MulticastStream: a stream spread through a group as numbered fragments.
// Every member keeps a sliding window of recent fragments, tells its
// partners (one per neighbour) which it holds, asks them for missing ones
// and pushes new ones to partners that asked for a share of the numbers.
// LocalMulticastStream and RemoteMulticastStream (MulticastStreamEnds.h)
// are the publisher's and a receiver's ends.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/p2p/rtmfp/OneShotTimer.h"
#include "net/p2p/support/P2PRangeSet.h"

class Group;
class GroupNeighbor;
class MulticastStream;
class RecvFlow;
class SendFlow;

// The six settings a stream's users tune (durations in ms).
struct MulticastStreamSettings {
    uint32_t pushNeighborLimit = 4;
    uint32_t windowDuration = 8000;
    uint32_t relayMargin = 2000;
    uint32_t availabilityUpdatePeriod = 100;
    uint32_t fetchPeriod = 2500;
    bool availabilityToAll = false;
};

class MulticastPartner : public P2PObject {
public:
    MulticastPartner(MulticastStream* stream, GroupNeighbor* neighbor);
    ~MulticastPartner() override;

    MulticastStream* stream;              // the stream's map holds the partner
    GroupNeighbor* neighbor;              // retained
    SendFlow* controlOut = nullptr;       // retained
    RecvFlow* controlIn = nullptr;        // retained
    SendFlow* dataOut = nullptr;          // retained
    RecvFlow* dataIn = nullptr;           // retained
    std::vector<uint8_t> partnerPushMask;  // bit k: push numbers ≡ k modulo the mask's bits
    uint8_t ourPushMask = 0;
    uint64_t lowMark = 0;
    P2PRangeSet held;
    uint64_t lastVersionSent = 0;
    bool closed = false;
};

class MulticastFragment : public P2PObject {
public:
    ~MulticastFragment() override;

    uint8_t fragmentFlags = 0;
    uint64_t seq = 0;
    uint32_t count = 0;  // fragments of the message still to come
    std::string data;
    bool hasData = false;
    std::set<MulticastPartner*, InCreationOrder> holders;  // the stream's partners
    uint32_t createdAt = 0;
    MulticastPartner* requestedFrom = nullptr;
    MulticastStream* stream = nullptr;
    OneShotTimer requestTimer;
    bool lost = false;
};

class MulticastStream : public P2PObject {
public:
    enum Control : uint8_t { kAvailability = 0x22, kPushMask = 0x23, kLowMark = 0x2a, kRequest = 0x2b };
    enum FragmentFlag : uint8_t { kEndOfStream = 0x01, kKeepalive = 0x02, kMore = 0x10, kFirst = 0x20 };
    static constexpr uint32_t kLeastWindow = 40;
    static constexpr uint32_t kRateWindow = 5000;
    static constexpr uint32_t kCloseLaterDelay = 900000;
    static constexpr uint32_t kPushMaskPeriod = 1950;
    static constexpr uint64_t kMostListed = 32768;
    static constexpr uint32_t kMostAvailabilityBits = 8192;

    MulticastStream(Group* group, const std::string& key, bool origin);
    ~MulticastStream() override;

    Group* group() const { return m_group; }
    const std::string& key() const { return m_key; }
    bool isClosed() const { return m_closed; }
    bool isOrigin() const { return m_origin; }
    void* context() const { return m_context; }
    void setContext(void* context) { m_context = context; }
    void setActive(bool active) { m_active = active; }
    // The name the publisher gave the stream (its description's option 0);
    // empty for a stream published without one.
    const std::string& name() const { return m_name; }
    void applySettings(const MulticastStreamSettings& settings);
    MulticastStreamSettings settings() const;

    // Settings; each answers the closed flag.
    bool setPushNeighborLimit(uint32_t count);
    bool setWindowDuration(uint32_t ms);
    bool setRelayMargin(uint32_t ms);
    bool setIdleTimeout(uint32_t ms);
    bool setAvailabilityUpdatePeriod(uint32_t ms);
    bool setFetchPeriod(uint32_t ms);
    bool setAvailabilityToAll(bool all);
    bool setFetchMargin(uint32_t ms);
    uint32_t windowDuration() const { return m_windowDuration; }
    uint32_t relayMargin() const { return m_relayMargin; }
    uint32_t idleTimeout() const { return m_idleTimeout; }
    uint32_t availabilityUpdatePeriod() const { return m_availabilityPeriod; }
    uint32_t fetchPeriod() const { return m_fetchPeriod; }
    uint32_t pushNeighborLimit() const { return m_pushLimit; }
    bool availabilityToAll() const { return m_availabilityToAll; }
    uint32_t fetchMargin() const { return m_fetchMargin; }

    // The eight counters: pushed, served, received pushed, received on
    // request; bytes then fragments each.
    struct Counters {
        uint64_t pushedBytes = 0, pushedFragments = 0;
        uint64_t servedBytes = 0, servedFragments = 0;
        uint64_t pushedInBytes = 0, pushedInFragments = 0;
        uint64_t requestedInBytes = 0, requestedInFragments = 0;
    };
    const Counters& counters() const { return m_counters; }
    // Rates in bytes a second summed over the partners.
    struct PartnerRates {
        double dataSend = 0, controlSend = 0, dataReceive = 0, controlReceive = 0;
    };
    PartnerRates partnerRates() const;
    uint64_t duplicates() const { return m_duplicates; }

    // Partners.
    MulticastPartner* partnerFor(GroupNeighbor* neighbor, bool create);
    void attachControlIn(MulticastPartner* partner, RecvFlow* flow);
    bool attachDataIn(MulticastPartner* partner, RecvFlow* flow);
    void closePartner(MulticastPartner* partner);
    void closePartners();
    size_t partnerCount() const { return m_partners.size(); }
    void start();
    bool isStarted() const { return m_started; }
    // No partners from now on.
    void stop();
    bool isStopped() const { return m_stopped; }
    // Closes the stream for good and the group forgets it.
    void close();
    void closeLater();
    void startPushMaskTimer();
    void onControlMessage(MulticastPartner* partner, const uint8_t* bytes, uint32_t length);
    void onDataMessage(MulticastPartner* partner, const uint8_t* bytes, uint32_t length);

    // The window.
    // The fragment's number, or -1 when refused.
    int64_t onFragment(MulticastPartner* partner, uint8_t flags, uint64_t seq, uint32_t count, const uint8_t* bytes,
                       uint32_t length);
    virtual void onAvailability(MulticastPartner* partner, P2PRangeSet* set);
    // A fragment newly stored, or none when delivery advanced.
    virtual void deliver(MulticastFragment* fragment) { (void)fragment; }
    const P2PRangeSet& heldSet() const { return m_held; }
    const std::map<uint64_t, MulticastFragment*>& fragments() const { return m_fragments; }
    uint64_t nextToDeliver() const { return m_nextDeliver; }
    uint64_t highestSeen() const { return m_highestSeen; }
    uint64_t lowestRetained() const { return m_lowestRetained; }
    void trimTo(uint64_t seq);
    // The readers of the two messages that carry numbers (tests and fuzz).
    static bool readAvailability(const uint8_t* bytes, uint32_t length, P2PRangeSet* out);
    // Appends the stream options to a description that has none yet;
    // false (the description as it was) when one does not fit.
    bool appendStreamOptions(std::string* description) const;
    const std::string& description() const { return m_description; }

protected:
    void setDescription(const std::string& description) { m_description = description; }
    void setName(const std::string& name) { m_name = name; }
    void setNextToDeliver(uint64_t seq) { m_nextDeliver = seq; }
    void advanceDelivery(uint64_t seq);
    MulticastFragment* fragmentAt(uint64_t seq) const;
    uint32_t now() const;
    void clearPushMask(MulticastPartner* partner) { partner->partnerPushMask.clear(); }
    bool m_active = true;

private:
    static void onWindowTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onRelayTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onFetchTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onAvailabilityTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onPushMaskTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onCloseLaterTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    static void onRequestTimer(P2PCallbackTimer* timer, uint32_t now, void* context);
    MulticastFragment* fragmentFor(uint64_t seq, bool create);
    void push(MulticastFragment* fragment);
    void sendFragment(MulticastPartner* partner, MulticastFragment* fragment);
    void sendAvailability(MulticastPartner* partner);
    bool writeControl(MulticastPartner* partner, const std::string& message, int32_t abandonMs = -2);
    void fetch(MulticastFragment* fragment, uint32_t now);
    void runFetches(uint32_t now);
    void runWindow(uint32_t now);
    void runRelay(uint32_t now);
    void runAvailability();
    void runPushMask();
    static void moveToBack(std::vector<MulticastPartner*>* list, MulticastPartner* partner);
    static void moveToFront(std::vector<MulticastPartner*>* list, MulticastPartner* partner);

    Group* m_group;  // retained
    void* m_context = nullptr;
    std::string m_key;
    std::string m_name;
    std::string m_description;
    std::map<GroupNeighbor*, MulticastPartner*, InCreationOrder> m_partners;  // retained
    std::vector<MulticastPartner*> m_pushList, m_pushMaskList, m_fetchList, m_availabilityList;
    std::map<uint64_t, MulticastFragment*> m_fragments;  // retained
    P2PRangeSet m_held;
    uint64_t m_lowestRetained = 0;
    uint64_t m_nextDeliver = 0;
    uint64_t m_highestSeen = 0;
    uint64_t m_version = 0;
    bool m_closed = false;
    bool m_started = false;
    bool m_stopped = false;
    bool m_origin;
    bool m_availabilityChanged = false;
    uint32_t m_pushMaskBit;
    uint64_t m_duplicates = 0;
    uint32_t m_lastReceive;
    OneShotTimer m_closeLaterTimer, m_windowTimer, m_relayTimer, m_fetchTimer, m_availabilityTimer, m_pushMaskTimer;
    uint32_t m_windowDuration = 8000;
    uint32_t m_relayMargin = 2000;
    uint32_t m_idleTimeout = 120000;
    uint32_t m_availabilityPeriod = 100;
    uint32_t m_fetchPeriod = 2500;
    uint32_t m_pushLimit = 0;
    bool m_availabilityToAll = false;
    uint32_t m_fetchMargin = 0;
    Counters m_counters;

protected:
    uint32_t lastReceive() const { return m_lastReceive; }
};
