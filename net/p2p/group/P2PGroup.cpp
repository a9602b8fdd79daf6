#include "net/p2p/group/P2PGroup.h"

#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/P2PRingId.h"

namespace {

// The peer ID text of a discriminator the core names a neighbour by; empty
// when it does not read or has no fingerprint.
std::string peerIdOfDiscriminator(const std::string& discriminator) {
    P2PEndpointDiscriminator parsed;
    if (!parsed.parse(reinterpret_cast<const uint8_t*>(discriminator.data()), int32_t(discriminator.size())))
        return std::string();
    const char* peerId = parsed.peerID();
    return peerId ? std::string(peerId) : std::string();
}

}  // namespace

P2PGroup::P2PGroup(const std::string& groupIdText, const std::string& canonicalText, Group* core,
                   P2PGroupManager* manager, uint64_t version, uint8_t flags)
    : m_groupIdText(groupIdText),
      m_canonicalText(canonicalText),
      m_core(static_cast<Group*>(retain(core))),
      m_manager(manager),
      m_version(version),
      m_flags(uint8_t(flags & ~kClosed)) {
    updateCoverageTexts();
}

P2PGroup::~P2PGroup() {
    for (auto& entry : m_multicastReceived)
        delete entry.second;
    closeServerFlows();
    for (P2PGroupHandle* handle : m_handles)
        release(handle);
    release(m_core);
}

std::string P2PGroup::ringAddressText(const P2PRingId& address) {
    static const char kDigits[] = "0123456789abcdef";
    uint8_t bytes[32];
    address.toBytes(bytes);
    std::string text;
    text.reserve(64);
    for (uint8_t byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

void P2PGroup::updateCoverageTexts() {
    P2PRingId from;
    P2PRingId to;
    m_core->getCoverage(&from, &to);
    m_coverageFrom = ringAddressText(from);
    m_coverageTo = ringAddressText(to);
}

template <class Call>
void P2PGroup::forEachHandle(Call&& call) {
    std::vector<P2PGroupHandle*> handles;
    for (P2PGroupHandle* handle : m_handles)
        handles.push_back(static_cast<P2PGroupHandle*>(retain(handle)));
    for (P2PGroupHandle* handle : handles) {
        call(handle);
        release(handle);
    }
}

void P2PGroup::addHandle(P2PGroupHandle* handle) {
    if (m_handles.insert(handle).second)
        retain(handle);
}

void P2PGroup::removeHandle(P2PGroupHandle* handle) {
    auto found = m_handles.find(handle);
    if (found == m_handles.end())
        return;
    m_handles.erase(found);
    const bool last = m_handles.empty();
    retain(this);
    release(handle);
    if (last)
        close();
    release(this);
}

void P2PGroup::close() {
    if (isClosed())
        return;
    m_flags |= kClosed;
    retain(this);
    m_core->setDelegateContext(nullptr);
    m_core->close();
    std::set<P2PGroupHandle*, InCreationOrder> handles;
    handles.swap(m_handles);
    for (P2PGroupHandle* handle : handles) {
        handle->close();
        release(handle);
    }
    m_members.clear();
    m_streamKeyTimer.cancel();
    m_streamKeys.clear();
    closeStreams();
    closeServerFlows();
    unregisterMulticastAddresses();
    m_announcementTimer.cancel();
    if (m_manager) {
        m_manager->removeGroup(m_groupIdText, this);
        m_manager = nullptr;
    }
    release(this);
}

bool P2PGroup::post(const uint8_t* data, uint32_t length) {
    return has(kPostingEnabled) && !isClosed() && m_core->post(data, length, false);
}

bool P2PGroup::convertPeerIDToGroupAddress(const char* peerId, uint8_t out[32]) const {
    P2PEndpointDiscriminator discriminator;
    if (peerId == nullptr || !discriminator.setPeerID(peerId))
        return false;
    P2PBuffer serialized;
    if (!serialized.setLength(0) || !discriminator.serialize(&serialized))
        return false;
    P2PRingId address;
    if (!m_core->instance()->getCrypto()->addressOf(serialized.data(), serialized.length(), &address))
        return false;
    address.toBytes(out);
    return true;
}

void P2PGroup::onNeighborConnected(const P2PRingId& groupAddress, const std::string& discriminator) {
    const std::string peerId = peerIdOfDiscriminator(discriminator);
    if (peerId.empty() || isClosed())
        return;
    const std::string address = ringAddressText(groupAddress);
    m_members[address] = peerId;
    forEachHandle([&](P2PGroupHandle* handle) { handle->neighborConnect(address.c_str(), peerId.c_str()); });
}

void P2PGroup::onNeighborDisconnected(const P2PRingId& groupAddress, const std::string& discriminator) {
    const std::string address = ringAddressText(groupAddress);
    if (m_members.erase(address) == 0)
        return;
    const std::string peerId = peerIdOfDiscriminator(discriminator);
    forEachHandle([&](P2PGroupHandle* handle) { handle->neighborDisconnect(address.c_str(), peerId.c_str()); });
}

void P2PGroup::onCoverageChanged() {
    updateCoverageTexts();
    forEachHandle([](P2PGroupHandle* handle) { handle->localCoverage(); });
}

void P2PGroup::onRoutedMessage(const P2PRingId& fromAddress, bool fromLocal, const uint8_t* data,
                               uint32_t length) {
    if (!has(kRoutingEnabled))
        return;
    const std::string address = ringAddressText(fromAddress);
    forEachHandle([&](P2PGroupHandle* handle) { handle->sendTo(address.c_str(), fromLocal, data, length); });
}

bool P2PGroup::onFetchSend(uint64_t index) {
    forEachHandle([&](P2PGroupHandle* handle) { handle->fetchSendNotify(index); });
    return true;
}

void P2PGroup::onFetchFailed(uint64_t index) {
    forEachHandle([&](P2PGroupHandle* handle) { handle->fetchFailed(index); });
}

void P2PGroup::onReplicationRequest(uint64_t index, uint32_t requestId) {
    forEachHandle([&](P2PGroupHandle* handle) { handle->replicationRequest(index, requestId); });
}

bool P2PGroup::onFetchResult(uint64_t index, const uint8_t* data, uint32_t length) {
    forEachHandle([&](P2PGroupHandle* handle) { handle->fetchResult(index, data, length); });
    return true;
}

bool P2PGroup::onPostingReceived(const uint8_t* data, uint32_t length) {
    if (!has(kPostingEnabled))
        return false;
    forEachHandle([&](P2PGroupHandle* handle) { handle->posting(data, length); });
    return length <= kLargestAcceptedPost;
}
