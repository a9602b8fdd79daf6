// PostRecord: one post a group has seen or heard of, by its post ID (the
// first 8 bytes of the SHA-256 of its bytes): its bytes once they are
// here, the neighbours known to hold it, and the request outstanding at
// one of them.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "net/p2p/rtmfp/OneShotTimer.h"

class Group;
class GroupNeighbor;

class PostRecord : public P2PObject {
public:
    enum Flag : uint8_t { kHasData = 0x01, kFetchScheduled = 0x02 };
    static constexpr uint32_t kFetchableFor = 120000;

    PostRecord(Group* group, const std::string& postId, uint32_t now);
    ~PostRecord() override;

    // No data, no request outstanding, and not yet too old to ask for.
    bool isFetchable(uint32_t now) const;
    // Keeps the first copy.
    void setData(const uint8_t* bytes, uint32_t length);
    bool hasData() const { return flags & kHasData; }
    void addHolder(GroupNeighbor* neighbor);
    void removeHolder(GroupNeighbor* neighbor);
    bool isHeldBy(GroupNeighbor* neighbor) const;
    // The request at `source` times out after `delay` ms.
    void armFetch(GroupNeighbor* source, uint32_t delay);
    // The request is over (timed out, refused or its neighbour gone): the
    // store asks the next holder.
    void fireFetch();

    Group* group;
    std::string postId;
    std::string data;
    uint32_t createdAt;
    GroupNeighbor* fetchSource = nullptr;  // retained
    std::set<GroupNeighbor*, InCreationOrder> holders;  // retained
    uint8_t flags = 0;

private:
    static void onFetchTimer(P2PCallbackTimer* timer, uint32_t now, void* context);

    OneShotTimer m_fetchTimer;
};
