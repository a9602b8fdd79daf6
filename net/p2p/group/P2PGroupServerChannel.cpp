// The group's flows to and from the rendezvous server: the server channel
// that asks for the group's members, the server's answering flow that
// names them by fingerprint, and adding a peer through the server (the
// introducer) by fingerprint or peer ID.
#include <string>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/Vlu.h"

namespace {

// The server channel's first message: 0x01, then the 32-byte group ID as
// option 21.
constexpr uint8_t kServerChannelHello = 0x01;
constexpr uint64_t kGroupIdOption = 21;
// What the server's answering flow carries: a fingerprint to add as a
// neighbour (11) or only as a member hint (27).
constexpr uint64_t kMemberNeighbour = 11;
constexpr uint64_t kMemberHint = 27;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The group ID text's 32 bytes; false for a text of another shape.
bool groupIdBytes(const std::string& text, uint8_t out[32]) {
    if (text.size() != 64)
        return false;
    for (size_t i = 0; i < 32; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = uint8_t(high << 4 | low);
    }
    return true;
}

std::string hexOfBytes(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

// The endpoint discriminator that names a peer ID; empty when the text
// does not decode.
std::string discriminatorOfPeerId(const char* peerIdText) {
    P2PEndpointDiscriminator discriminator;
    P2PBuffer serialized;
    if (peerIdText == nullptr || !discriminator.setPeerID(peerIdText) || !serialized.setLength(0) ||
        !discriminator.serialize(&serialized))
        return std::string();
    return std::string(reinterpret_cast<const char*>(serialized.data()), serialized.length());
}

}  // namespace

bool P2PGroup::openServerChannel() {
    if (m_serverChannelOpened || isClosed() || m_manager == nullptr || m_manager->serverFlow() == nullptr)
        return false;
    m_serverChannelOpened = true;
    RecvFlow* server = m_manager->serverFlow();
    uint8_t groupId[32];
    if (!groupIdBytes(m_groupIdText, groupId))
        return false;
    P2PFlowMetadata metadata;
    metadata.setMetadataKind(P2PFlowMetadata::kGroupConnection);
    SendFlow* flow = m_manager->instance()->openFlowOnSession(server, &metadata);
    if (flow == nullptr)
        return false;
    flow->setBufferCapacity(kServerChannelCapacity);
    flow->setPriority(kServerChannelPriority);
    P2PBuffer hello;
    const bool written = flow->setReturnAssociation(server) && flow->setListener(&m_flowEvents) &&
                         hello.setLength(0) && hello.append(&kServerChannelHello, 1) &&
                         vluAppendOption(kGroupIdOption, groupId, sizeof groupId, &hello) &&
                         flow->write(hello.data(), hello.length());
    if (!written) {
        flow->setListener(m_core->instance()->getDelegate());
        flow->close();
        release(flow);
        return false;
    }
    flow->setKind(P2PFlowMetadata::kGroupConnection);
    m_serverChannel = flow;
    return true;
}

bool P2PGroup::addNeighbourByFingerprint(const std::string& fingerprint, int mode) {
    RtmfpAddress introducer;
    if (isClosed() || m_manager == nullptr || !m_manager->introducerAddress(&introducer))
        return false;
    const std::string discriminator = discriminatorOfPeerId(hexOfBytes(fingerprint).c_str());
    // Our own fingerprint among the members is no neighbour.
    if (discriminator.empty() || fingerprint == m_manager->ownFingerprint())
        return false;
    return m_core->addPeer(discriminator, {introducer}, mode);
}

bool P2PGroup::addNeighbor(const char* peerIdText, int mode) {
    P2PEndpointDiscriminator discriminator;
    uint32_t length = 0;
    const uint8_t* fingerprint = nullptr;
    if (peerIdText == nullptr || !discriminator.setPeerID(peerIdText) ||
        (fingerprint = discriminator.fingerprint(&length)) == nullptr)
        return false;
    return addNeighbourByFingerprint(std::string(reinterpret_cast<const char*>(fingerprint), length), mode);
}

void P2PGroup::onGroupConnectionMessage(const uint8_t* data, uint32_t length) {
    uint64_t type = 0;
    const int read = vluRead(data, &type, data + length);
    if (read == 0 || (type != kMemberNeighbour && type != kMemberHint))
        return;
    const std::string fingerprint(reinterpret_cast<const char*>(data + read), length - uint32_t(read));
    addNeighbourByFingerprint(fingerprint, type == kMemberNeighbour ? 0 : 2);
}

void P2PGroup::closeServerFlows() {
    // A closed flow may still report (its last acknowledgements): it goes
    // back to the instance's delegate. A closed group has no flows left and
    // may outlive its instance, which is then not asked.
    if (m_serverChannel == nullptr && m_incomingGroupConnection == nullptr)
        return;
    FlowListener* delegate = m_core->instance()->getDelegate();
    if (SendFlow* channel = m_serverChannel) {
        m_serverChannel = nullptr;
        channel->setListener(delegate);
        channel->close();
        release(channel);
    }
    if (RecvFlow* incoming = m_incomingGroupConnection) {
        m_incomingGroupConnection = nullptr;
        incoming->setListener(delegate);
        incoming->close();
        release(incoming);
    }
}

void P2PGroup::FlowEvents::onIncomingFlow(RecvFlow* flow) {
    P2PGroup* group = m_group;
    P2PFlowMetadata* metadata = flow->metadataHandle();
    const int32_t kind = metadata ? metadata->metadataKind() : P2PFlowMetadata::kNone;
    // Only one incoming group connection; a data flow pushes a stream. A
    // flow that is not accepted is closed.
    if (group->isClosed())
        return;
    if (kind == P2PFlowMetadata::kGroupConnection && !group->m_incomingGroupConnection) {
        flow->setKind(uint32_t(kind));
        if (flow->accept(kIncomingFlowCapacity, nullptr, RecvFlow::kOrdered))
            group->m_incomingGroupConnection = static_cast<RecvFlow*>(retain(flow));
    } else if (kind == P2PFlowMetadata::kGroupData) {
        flow->setKind(uint32_t(kind));
        if (flow->accept(kIncomingFlowCapacity, nullptr, RecvFlow::kOrdered))
            group->m_pendingDataFlows.insert(static_cast<RecvFlow*>(retain(flow)));
    }
}

void P2PGroup::FlowEvents::onMessage(RecvFlow* flow, void* context, const uint8_t* data, uint32_t length,
                                     uint64_t, uint32_t) {
    P2PGroup* group = m_group;
    if (group->isClosed())
        return;
    retain(group);
    if (flow == group->m_incomingGroupConnection)
        group->onGroupConnectionMessage(data, length);
    else if (group->m_pendingDataFlows.count(flow))
        group->onPushedStreamFirstMessage(flow, data, length);
    else if (context && flow->getKind() == P2PFlowMetadata::kGroupData)
        group->onPushedStreamMessage(static_cast<PushedStream*>(context), data, length);
    release(group);
}

void P2PGroup::FlowEvents::onRecvFlowClosed(RecvFlow* flow, void* context, int) {
    P2PGroup* group = m_group;
    if (flow == group->m_incomingGroupConnection) {
        group->m_incomingGroupConnection = nullptr;
        release(flow);
    } else if (group->m_pendingDataFlows.erase(flow)) {
        release(flow);
    } else if (context && flow->getKind() == P2PFlowMetadata::kGroupData) {
        auto* pushed = static_cast<PushedStream*>(context);
        auto found = group->m_pushed.find(pushed->stream);
        if (found == group->m_pushed.end() || found->second != pushed)
            return;
        retain(group);
        group->m_pushed.erase(found);
        group->closePushedStream(pushed);
        release(pushed);
        release(group);
    }
}

void P2PGroup::FlowEvents::onSendFlowClosed(SendFlow* flow, void*, uint64_t) {
    P2PGroup* group = m_group;
    if (flow == group->m_serverChannel) {
        group->m_serverChannel = nullptr;
        release(flow);
    } else if (flow->getKind() == P2PFlowMetadata::kGroupControl) {
        group->onControlFlowClosed(flow);
    }
}
