// A neighbour's half of posting: the post control flow (announcements,
// requests, refusals) and the post data flow (whole posts), announcing
// what the store queued, asking for one post, answering requests.
#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"

namespace {

constexpr uint32_t kFetchTimeoutExtra = 10000;

}  // namespace

bool GroupNeighbor::openPostControlFlow() {
    if (!m_postControlOut && !isClosing())
        m_postControlOut = openDataFlow(GroupManager::kCodePostControl, GroupManager::kPostControl, 1);
    return m_postControlOut != nullptr;
}

bool GroupNeighbor::openPostDataFlow() {
    if (!m_postDataOut && !isClosing())
        m_postDataOut = openDataFlow(GroupManager::kCodePostData, GroupManager::kPostData, 1);
    return m_postDataOut != nullptr;
}

void GroupNeighbor::queueAnnouncement(PostRecord* record) {
    for (PostRecord* queued : m_announce)
        if (queued == record)
            return;
    retain(record);
    m_announce.push_back(record);
}

uint32_t GroupNeighbor::sendAnnouncements() {
    std::vector<PostRecord*> records;
    records.swap(m_announce);
    std::string message(1, char(kAnnounce));
    uint32_t pushed = 0;
    for (PostRecord* record : records) {
        if (record->hasData() && !record->isHeldBy(this) && !isClosing()) {
            if (record->data.size() > 2 * kPostIdSize)
                message += record->postId;
            else if (openPostDataFlow() &&
                     m_postDataOut->write(record->data.data(), uint32_t(record->data.size())))
                ++pushed;
        }
        release(record);
    }
    const uint32_t announced = uint32_t((message.size() - 1) / kPostIdSize);
    if (announced && !(openPostControlFlow() && m_postControlOut->write(message.data(), uint32_t(message.size()))))
        return pushed;
    return announced + pushed;
}

bool GroupNeighbor::requestPost(PostRecord* record) {
    if (!openPostControlFlow())
        return false;
    std::string message(1, char(kRequest));
    message += record->postId;
    MessageLimits limits;
    limits.sinceQueued = kRequestAbandon;
    if (!m_postControlOut->write(message.data(), uint32_t(message.size()), &limits))
        return false;
    if (m_fetching.insert(record).second)
        retain(record);
    record->armFetch(this, m_postControlOut->getRetransmitTimeout() + kFetchTimeoutExtra);
    return true;
}

void GroupNeighbor::forgetFetch(PostRecord* record) {
    if (m_fetching.erase(record))
        release(record);
}

void GroupNeighbor::onPostControlMessage(const uint8_t* bytes, uint32_t length) {
    if (!length || isClosing())
        return;
    retain(this);
    const std::string id(reinterpret_cast<const char*>(bytes + 1), length - 1);
    switch (bytes[0]) {
    case kAnnounce:
        for (uint32_t at = 1; at + kPostIdSize <= length && !isClosing(); at += kPostIdSize) {
            PostRecord* record =
                m_group->getPostRecord(std::string(reinterpret_cast<const char*>(bytes + at), kPostIdSize), true);
            if (!record)
                break;
            record->addHolder(this);
            m_group->scheduleFetch(record);
        }
        break;
    case kRequest: {
        PostRecord* record = m_group->getPostRecord(id, false);
        if (record && record->hasData() && openPostDataFlow()) {
            MessageLimits limits;
            limits.sinceQueued = int32_t(kRequestAbandon + m_postDataOut->getSmoothedRtt());
            m_postDataOut->write(record->data.data(), uint32_t(record->data.size()), &limits);
        } else if (openPostControlFlow()) {
            std::string refusal(1, char(kNotAvailable));
            refusal += id;
            m_postControlOut->write(refusal.data(), uint32_t(refusal.size()));
        }
        break;
    }
    case kNotAvailable:
    case kCancel:
        if (PostRecord* record = m_group->getPostRecord(id, false)) {
            if (bytes[0] == kNotAvailable)
                record->removeHolder(this);
            if (record->fetchSource == this)
                record->fireFetch();
        }
        break;
    default:
        break;
    }
    release(this);
}

void GroupNeighbor::onPostDataMessage(const uint8_t* bytes, uint32_t length) {
    if (!isClosing())
        m_group->receivePost(bytes, length, this);
}
