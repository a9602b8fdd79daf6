#include "net/p2p/group/PostRecord.h"

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"

PostRecord::PostRecord(Group* group, const std::string& postId, uint32_t now)
    : group(group), postId(postId), createdAt(now) {}

PostRecord::~PostRecord() {
    m_fetchTimer.cancel();
    release(fetchSource);
    for (GroupNeighbor* holder : holders)
        release(holder);
}

bool PostRecord::isFetchable(uint32_t now) const {
    return !hasData() && !m_fetchTimer.running() && !fetchSource && int32_t(now - (createdAt + kFetchableFor)) < 0;
}

void PostRecord::setData(const uint8_t* bytes, uint32_t length) {
    if (hasData())
        return;
    data.assign(reinterpret_cast<const char*>(bytes), length);
    flags |= kHasData;
}

void PostRecord::addHolder(GroupNeighbor* neighbor) {
    if (holders.insert(neighbor).second)
        retain(neighbor);
}

void PostRecord::removeHolder(GroupNeighbor* neighbor) {
    if (holders.erase(neighbor))
        release(neighbor);
}

bool PostRecord::isHeldBy(GroupNeighbor* neighbor) const {
    return holders.count(neighbor) != 0;
}

void PostRecord::armFetch(GroupNeighbor* source, uint32_t delay) {
    retain(source);
    release(fetchSource);
    fetchSource = source;
    m_fetchTimer.start(group->getInstance(), delay, onFetchTimer, this);
}

void PostRecord::onFetchTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* record = static_cast<PostRecord*>(context);
    record->m_fetchTimer.fired();
    record->fireFetch();
}

void PostRecord::fireFetch() {
    retain(this);
    m_fetchTimer.cancel();
    GroupNeighbor* source = fetchSource;
    fetchSource = nullptr;
    if (source) {
        source->forgetFetch(this);
        release(source);
    }
    group->fetchNext(this, group->getInstance()->now());
    release(this);
}
