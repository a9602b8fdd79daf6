// A group's post store: the posts it has seen by post ID, the flood that
// announces new ones to every neighbour, the fetches of announced ones
// from their holders in turn, and forgetting each post 300 s after its
// first mention.
#include <algorithm>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PCryptoAdapter.h"

bool Group::post(const uint8_t* data, uint32_t length, bool storeOnly) {
    if (m_closed || (!data && length))
        return false;
    return takeIn(data, length, nullptr, storeOnly);
}

bool Group::receivePost(const uint8_t* data, uint32_t length, GroupNeighbor* neighbor) {
    if (m_closed)
        return false;
    return takeIn(data, length, neighbor, false);
}

PostRecord* Group::getPostRecord(const std::string& postId, bool create) {
    auto found = m_posts.find(postId);
    if (found != m_posts.end())
        return found->second;
    if (!create || m_closed)
        return nullptr;
    auto* record = new PostRecord(this, postId, m_instance->now());
    m_posts[postId] = record;
    m_postOrder.push_back(record);
    if (!m_postExpiryTimer.running())
        m_postExpiryTimer.start(m_instance, kPostLifetime, onPostExpiryTimer, this);
    return record;
}

bool Group::takeIn(const uint8_t* data, uint32_t length, GroupNeighbor* neighbor, bool storeOnly) {
    P2PCryptoAdapter* crypto = m_instance->getCrypto();
    uint8_t digest[64];
    static const uint8_t kNothing = 0;
    if (crypto->digestSize() > sizeof digest || !crypto->digest(data ? data : &kNothing, length, digest))
        return false;
    const uint32_t idLength = std::min<uint32_t>(crypto->digestSize(), GroupNeighbor::kPostIdSize);
    PostRecord* record = getPostRecord(std::string(reinterpret_cast<const char*>(digest), idLength), true);
    if (!record)
        return false;
    retain(record);
    bool forward = true;
    if (neighbor) {
        record->addHolder(neighbor);
        if (record->hasData()) {
            release(record);
            return true;  // a post seen before is neither delivered nor forwarded again
        }
        forward = m_delegate->onPostReceived(this, m_context, data, length);
        if (m_closed) {
            release(record);
            return false;
        }
        record->setData(data, length);
    } else {
        record->setData(data, length);
        forward = !storeOnly;
    }
    if (forward) {
        for (GroupNeighbor* each : m_announceList)
            each->queueAnnouncement(record);
        if (!m_announceTimer.running())
            m_announceTimer.start(m_instance, announceDelay(), onAnnounceTimer, this);
    }
    release(record);
    return true;
}

uint32_t Group::announceDelay() {
    return m_manager->randomUint() % kAnnounceJitter + kAnnounceJitter / 2;
}

void Group::scheduleFetch(PostRecord* record) {
    if (!record->isFetchable(m_instance->now()) || (record->flags & PostRecord::kFetchScheduled))
        return;
    retain(record);
    m_fetchQueue.push_back(record);
    record->flags |= PostRecord::kFetchScheduled;
    if (!m_fetchTimer.running())
        m_fetchTimer.startAt(m_instance, record->createdAt + kPostFetchDelay, onFetchTimer, this);
}

void Group::fetchNext(PostRecord* record, uint32_t now) {
    if (m_closed || !record->isFetchable(now))
        return;
    for (size_t i = 0; i < m_fetchList.size(); ++i) {
        GroupNeighbor* neighbor = m_fetchList[i];
        if (!record->isHeldBy(neighbor) || !neighbor->requestPost(record))
            continue;
        m_fetchList.erase(m_fetchList.begin() + long(i));
        m_fetchList.push_back(neighbor);
        return;
    }
    record->flags &= uint8_t(~PostRecord::kFetchScheduled);
}

void Group::onAnnounceTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* group = static_cast<Group*>(context);
    group->m_announceTimer.fired();
    group->runAnnouncements();
}

void Group::runAnnouncements() {
    if (m_closed)
        return;
    retain(this);
    const std::vector<GroupNeighbor*> walk = m_announceList;
    for (size_t i = 0; i < walk.size(); ++i) {
        if (walk[i]->sendAnnouncements() == 0)
            continue;
        // That neighbour goes to the back; the ones after it come first.
        auto at = std::find(m_announceList.begin(), m_announceList.end(), walk[i]);
        if (at != m_announceList.end())
            std::rotate(m_announceList.begin(), at + 1, m_announceList.end());
        if (!m_closed)
            m_announceTimer.start(m_instance, announceDelay(), onAnnounceTimer, this);
        break;
    }
    release(this);
}

void Group::onFetchTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* group = static_cast<Group*>(context);
    group->m_fetchTimer.fired();
    group->runFetches(now);
}

void Group::runFetches(uint32_t now) {
    retain(this);
    while (!m_fetchQueue.empty() && !m_closed) {
        PostRecord* record = m_fetchQueue.front();
        if (int32_t(record->createdAt + kPostFetchDelay - now) > 0) {
            m_fetchTimer.startAt(m_instance, record->createdAt + kPostFetchDelay, onFetchTimer, this);
            break;
        }
        m_fetchQueue.erase(m_fetchQueue.begin());
        fetchNext(record, now);
        release(record);
    }
    release(this);
}

void Group::onPostExpiryTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* group = static_cast<Group*>(context);
    group->m_postExpiryTimer.fired();
    group->expirePosts(now);
}

void Group::expirePosts(uint32_t now) {
    while (!m_postOrder.empty()) {
        PostRecord* record = m_postOrder.front();
        if (int32_t(record->createdAt + kPostLifetime - now) > 0) {
            m_postExpiryTimer.startAt(m_instance, record->createdAt + kPostLifetime, onPostExpiryTimer, this);
            return;
        }
        m_postOrder.erase(m_postOrder.begin());
        m_posts.erase(record->postId);
        release(record);
    }
}

void Group::clearPosts() {
    m_announceTimer.cancel();
    m_fetchTimer.cancel();
    m_postExpiryTimer.cancel();
    for (PostRecord* record : m_fetchQueue)
        release(record);
    m_fetchQueue.clear();
    m_postOrder.clear();
    std::map<std::string, PostRecord*> posts;
    posts.swap(m_posts);
    for (auto& entry : posts)
        release(entry.second);
}
