// The streams' side of the connection engine (network thread, but for the
// synchronous entry points): which flow a message goes on, the flows the
// server or a peer opens toward a stream, and what a flow's close does.
#include <algorithm>
#include <cstdint>

#include "net/p2p/connection/RtmfpConnection.h"
#include "net/p2p/connection/RtmfpConnectionOwner.h"
#include "net/p2p/connection/RtmfpFlowMessage.h"
#include "net/p2p/connection/RtmfpUnsentCall.h"
#include "net/p2p/rtmfp/P2PFlowGate.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PEndpointDiscriminator.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PAlloc.h"

namespace {

std::string peerIdOfFlow(const Flow* flow) {
    std::string text;
    if (P2PCertificate* far = flow->getPeerIdentity()) {
        P2PEndpointDiscriminator named;
        if (named.setFromCertificate(far) && named.peerID() != nullptr)
            text = named.peerID();
        release(far);
    }
    return text;
}

std::string flowNonceText(const Flow* flow, bool near) {
    uint8_t nonce[32];
    const uint32_t length =
        near ? flow->getNearNonce(nonce, sizeof nonce) : flow->getFarNonce(nonce, sizeof nonce);
    return rtmfpchannel::hexText(nonce, std::min<uint32_t>(length, sizeof nonce));
}

}  // namespace

RtmfpConnection::StreamFlows& RtmfpConnection::streamFlows(uint32_t streamId) {
    std::unique_ptr<StreamFlows>& slot = m_streams[streamId];
    if (slot == nullptr) {
        slot = std::make_unique<StreamFlows>();
        slot->streamId = streamId;
        for (int kind = 0; kind < rtmfpchannel::kKinds; ++kind) {
            slot->channels[kind].stream = slot.get();
            slot->channels[kind].kind = kind;
        }
    }
    return *slot;
}

bool RtmfpConnection::hasChannelFlow(const StreamFlows& stream) {
    return std::any_of(std::begin(stream.channels), std::end(stream.channels),
                       [](const Channel& channel) { return channel.flow != nullptr; });
}

RtmfpConnection::OpenedFlow RtmfpConnection::openFlow(uint32_t streamId, int kind, StreamFlows* stream) {
    OpenedFlow opened;
    if (m_state.load() != kOpen || m_instance == nullptr)
        return opened;
    if (stream == nullptr) {
        opened.flow = m_serverFlow;
        return opened;
    }
    if (stream->closed) {
        opened.failed = true;
        return opened;
    }
    // A stream within a group has no flows: every channel's messages go to
    // its group stream.
    if (stream->groupStream != nullptr) {
        opened.groupStream = stream->groupStream;
        return opened;
    }
    if (stream->namesGroup) {
        opened.groupStream = stream->groupStream = joinGroupStream(*stream);
        opened.failed = opened.groupStream == nullptr;
        return opened;
    }
    Channel& channel = stream->channels[kind];
    if (channel.flow != nullptr) {
        opened.flow = channel.flow;
        return opened;
    }
    const rtmfpchannel::Parameters parameters = rtmfpchannel::parametersOf(kind, false);
    P2PFlowMetadata metadata;
    metadata.initStreamMetadata(0, int32_t(streamId));
    SendFlow* flow = nullptr;
    Flow* serverSide =
        m_serverControlFlow != nullptr ? static_cast<Flow*>(m_serverControlFlow) : m_serverFlow;
    if (stream->incomingFlow != nullptr) {
        // A subscriber's session carries what we send back, tied to its
        // flow so the far end finds the stream it asked for.
        flow = m_instance->openFlowOnSession(stream->incomingFlow, &metadata);
        if (flow != nullptr)
            flow->setReturnAssociation(stream->incomingFlow);
    } else if (!stream->namesPeer) {
        if (serverSide != nullptr && serverSide->session() != nullptr)
            flow = m_instance->openFlowOnSession(serverSide, &metadata);
    } else {
        if (stream->hadIncomingFlow) {
            opened.failed = true;
            return opened;
        }
        P2PEndpointDiscriminator target;
        uint8_t* name = nullptr;
        uint32_t nameLength = 0;
        if (target.setPeerID(stream->peerText.c_str()) &&
            m_identity->serializeDiscriminator(&target, &name, &nameLength)) {
            flow = m_instance->openFlowTo(name, nameLength, &metadata);
            p2pFree(name);
        }
        // The server knows where the peer is.
        if (flow != nullptr && serverSide != nullptr && serverSide->session() != nullptr)
            flow->addCandidateAddresses({serverSide->session()->farAddress()}, 0, 0);
    }
    // A stream of the server's waits for the server's session.
    if (flow == nullptr) {
        opened.failed = stream->namesPeer || stream->incomingFlow != nullptr;
        return opened;
    }
    flow->setPriority(parameters.priority);
    flow->setBufferCapacity(parameters.bufferLimit == 0 ? UINT32_MAX : parameters.bufferLimit);
    flow->setContext(&channel);
    flow->requestWritable();
    channel.flow = flow;
    sendFlowSync(*stream);
    opened.flow = flow;
    return opened;
}

void RtmfpConnection::sendFlowSync(StreamFlows& stream) {
    uint32_t open = 0;
    for (const Channel& channel : stream.channels)
        open += channel.flow != nullptr ? 1 : 0;
    if (open < 2)
        return;
    const std::vector<uint8_t> message = rtmfpchannel::flowSyncMessage(m_flowSyncSequence++, open);
    for (Channel& channel : stream.channels)
        if (channel.flow != nullptr)
            channel.flow->write(message.data(), uint32_t(message.size()));
}

int RtmfpConnection::sendMediaMessage(uint32_t streamId, uint8_t type, uint32_t timestamp,
                                      const std::vector<uint8_t>& payload) {
    const int kind = rtmfpchannel::kindOf(type);
    // Without a server the connection's own messages never get a flow: each
    // is dropped rather than held in front of every stream's, and a call
    // that asked for an answer hears that it failed.
    if (streamId == 0 && m_serverless.load()) {
        const std::vector<uint8_t> answer =
            rtmfpcall::failedCallAnswer(type, payload.data(), uint32_t(payload.size()));
        if (!answer.empty() && m_owner != nullptr)
            m_owner->deliverIncomingMessage(0, rtmfpcall::kAmf0CommandType, timestamp, answer.data(),
                                            uint32_t(answer.size()));
        return 1;
    }
    StreamFlows* stream = nullptr;
    if (streamId != 0) {
        stream = &streamFlows(streamId);
        const bool data = kind == rtmfpchannel::kData;
        if ((data && stream->lastSendChannel == 2) || (!data && stream->lastSendChannel == 1))
            sendFlowSync(*stream);
        stream->lastSendChannel = data ? 1 : 2;
    }
    const OpenedFlow opened = openFlow(streamId, kind, stream);
    // A stream that cannot send (closed, its peer unreachable, its group
    // refused it) drops its messages rather than hold up every other
    // stream's.
    if (opened.failed)
        return 1;
    if (opened.groupStream != nullptr) {
        sendGroupMessage(opened.groupStream, type, timestamp, payload);
        return 1;
    }
    SendFlow* flow = opened.flow;
    // A flow still looking for its session takes nothing yet: the message
    // waits for the flow's first writable call.
    if (flow == nullptr || flow->session() == nullptr || !flow->session()->isOpen())
        return 0;
    const rtmfpchannel::Reliability reliability = m_owner->streamReliability(streamId);
    const MessageLimits limits = rtmfpchannel::limitsOf(type, payload.data(), uint32_t(payload.size()),
                                                        stream != nullptr ? &reliability : nullptr,
                                                        flow->getRetransmitTimeout());
    const std::vector<uint8_t> framed =
        RtmfpFlowMessage::frame(type, timestamp, payload.data(), uint32_t(payload.size()));
    if (!flow->write(framed.data(), uint32_t(framed.size()), &limits))
        return 0;
    return flow->isWritable() ? 1 : 2;
}

void RtmfpConnection::takeIncomingFlow(RecvFlow* flow, int32_t streamId) {
    P2PFlowMetadata* metadata = flow->metadataHandle();
    SendFlow* associated = flow->associatedSendFlow();
    if (associated == nullptr) {
        // A peer subscribing to one of our streams: the main thread decides
        // (its data waits meanwhile), when it takes peers at all.
        if (m_owner == nullptr || !m_owner->holdsPeerFlows())
            return;
        PeerFlowEntry entry;
        entry.pending.id = m_nextPendingPeerFlowId++;
        entry.pending.streamId = uint32_t(streamId);
        entry.flow = flow;
        if (flow->accept(kReceiveCapacity, nullptr, RecvFlow::kPaused))
            m_pendingPeerFlows.push_back(entry);
        return;
    }
    auto* channel = static_cast<Channel*>(associated->getContext());
    if (channel == &m_ownChannel || channel == nullptr) {
        // Only the server's answers to its own flow are taken.
        if (associated != m_serverFlow)
            return;
        if (m_serverControlFlow == nullptr && streamId == 0)
            m_serverControlFlow = flow;
        flow->accept(kReceiveCapacity, &m_ownChannel, metadata->metadataFlag());
        return;
    }
    if (channel->stream == nullptr || channel->stream->closed)
        return;
    if (flow->accept(kReceiveCapacity, channel, metadata->metadataFlag()))
        channel->stream->flows.push_back(flow);
}

void RtmfpConnection::onStreamMessage(RecvFlow* flow, Channel& channel, const uint8_t* data,
                                      uint32_t length) {
    StreamFlows* stream = channel.stream;
    RtmfpFlowMessage message;
    if (stream == nullptr || stream->streamId == 0 || !message.parse(data, length))
        return;
    const RtmfpFlowControl control = RtmfpFlowControl::of(message);
    if (control.kind == RtmfpFlowControl::kFlowSync) {
        if (stream->syncGate == nullptr)
            stream->syncGate = new P2PFlowGate();
        stream->syncGate->arrive(flow, control.first, int32_t(control.second));
        return;
    }
    // Keepalive settings come from the server on the connection's flows
    // only; on a stream's they are delivered as they came.
    if (m_owner == nullptr)
        return;
    m_owner->noteDeliveryRatio(stream->streamId, message.type, flow->getDeliveryRatio());
    m_owner->deliverIncomingMessage(stream->streamId, message.type, message.timestamp, message.payload,
                                    message.length);
}

void RtmfpConnection::onStreamSendFlowClosed(SendFlow* flow, Channel& channel) {
    StreamFlows* stream = channel.stream;
    // A flow the record no longer holds was let go when it was taken out.
    if (channel.flow != flow || stream == nullptr)
        return;
    channel.flow = nullptr;
    if (channel.kind == rtmfpchannel::kData)
        for (Channel& other : stream->channels)
            if (SendFlow* closing = other.flow) {
                other.flow = nullptr;
                closing->setContext(nullptr);
                closing->close();
                release(closing);
            }
    if (!hasChannelFlow(*stream) && stream->flows.empty()) {
        stream->closed = true;
        stream->peerGone = true;
        if (stream->acceptedPeer && m_acceptedPeerCount > 0)
            --m_acceptedPeerCount;
        stream->acceptedPeer = false;
    }
    release(flow);
}

void RtmfpConnection::onStreamRecvFlowClosed(RecvFlow* flow, Channel& channel) {
    StreamFlows* stream = channel.stream;
    if (stream == nullptr)
        return;
    stream->flows.erase(std::remove(stream->flows.begin(), stream->flows.end(), flow), stream->flows.end());
    if (stream->incomingFlow == flow)
        stream->incomingFlow = nullptr;
    if (channel.kind == rtmfpchannel::kData && !hasChannelFlow(*stream)) {
        stream->peerGone = true;
        stream->closed = true;
        if (stream->acceptedPeer && m_acceptedPeerCount > 0)
            --m_acceptedPeerCount;
        stream->acceptedPeer = false;
    }
}

void RtmfpConnection::closeStreamFlowsNow(StreamFlows& stream) {
    closeGroupStream(stream);
    if (stream.syncGate != nullptr) {
        release(stream.syncGate);
        stream.syncGate = nullptr;
    }
    // The record may go right after: every flow forgets it before it
    // closes, so no later callback finds it.
    std::vector<RecvFlow*> flows;
    flows.swap(stream.flows);
    stream.incomingFlow = nullptr;
    for (RecvFlow* flow : flows) {
        flow->setContext(nullptr);
        flow->close();
    }
    for (Channel& channel : stream.channels)
        if (SendFlow* flow = channel.flow) {
            channel.flow = nullptr;
            flow->setContext(nullptr);
            flow->close();
            release(flow);
        }
    if (stream.acceptedPeer && m_acceptedPeerCount > 0)
        --m_acceptedPeerCount;
    stream.acceptedPeer = false;
}

void RtmfpConnection::releaseStreams() {
    for (auto& [id, stream] : m_streams)
        closeStreamFlowsNow(*stream);
    m_streams.clear();
    for (PeerFlowEntry& entry : m_pendingPeerFlows)
        if (entry.flow != nullptr)
            entry.flow->close();
    m_pendingPeerFlows.clear();
    m_acceptedPeerCount = 0;
    m_flowSyncSequence = 0;
}

bool RtmfpConnection::setStreamPeer(uint32_t streamId, const std::string& peerIdText) {
    return runOnNetworkThread([&] {
        StreamFlows& stream = streamFlows(streamId);
        stream.namesPeer = true;
        stream.peerText = peerIdText;
    });
}

bool RtmfpConnection::closeStreamFlows(uint32_t streamId) {
    return runOnNetworkThread([&] {
        // What the stream queued last (its "closeStream") goes before its
        // flows close.
        if (m_sessionUp.load())
            pumpSessions();
        const auto found = m_streams.find(streamId);
        if (found == m_streams.end())
            return;
        StreamFlows& stream = *found->second;
        closeStreamFlowsNow(stream);
        // A subscriber's peer is gone for good; a stream within a group
        // never joins again, and keeps its record so that nothing of it
        // goes to the server; a stream that names its peer finds it again
        // with its next message; a server's stream starts afresh.
        if (stream.hadIncomingFlow || stream.namesGroup)
            stream.closed = true;
        else if (!stream.namesPeer)
            m_streams.erase(found);
    });
}

const SendFlow* RtmfpConnection::streamChannelFlow(uint32_t streamId, int kind) const {
    const auto found = m_streams.find(streamId);
    return found != m_streams.end() ? found->second->channels[kind].flow : nullptr;
}

RtmfpConnection::FlowRoom RtmfpConnection::streamFlowRoom(uint32_t streamId, int kind) {
    FlowRoom room = kNoFlow;
    if (kind < 0 || kind >= rtmfpchannel::kKinds)
        return room;
    runOnNetworkThread([&] {
        if (const SendFlow* flow = streamChannelFlow(streamId, kind))
            room = flow->isWritable() ? kFlowHasRoom : kFlowFull;
    });
    return room;
}

bool RtmfpConnection::streamFlowFigures(uint32_t streamId, int kind, uint32_t* smoothedRtt, double* deliveryRatio) {
    bool found = false;
    if (kind < 0 || kind >= rtmfpchannel::kKinds)
        return found;
    runOnNetworkThread([&] {
        const SendFlow* flow = streamChannelFlow(streamId, kind);
        if (flow == nullptr)
            return;
        *smoothedRtt = flow->getSmoothedRtt();
        *deliveryRatio = flow->getDeliveryRatio();
        found = true;
    });
    return found;
}

std::vector<RtmfpConnection::PendingPeerFlow> RtmfpConnection::pendingPeerFlows() {
    std::vector<PendingPeerFlow> pending;
    runOnNetworkThread([&] {
        for (const PeerFlowEntry& entry : m_pendingPeerFlows)
            pending.push_back(entry.pending);
    });
    return pending;
}

bool RtmfpConnection::acceptPeerFlow(uint64_t pendingId, uint32_t streamId, uint32_t maxPeerConnections) {
    bool taken = false;
    runOnNetworkThread([&] {
        const auto found =
            std::find_if(m_pendingPeerFlows.begin(), m_pendingPeerFlows.end(),
                         [&](const PeerFlowEntry& entry) { return entry.pending.id == pendingId; });
        if (found == m_pendingPeerFlows.end())
            return;
        RecvFlow* flow = found->flow;
        m_pendingPeerFlows.erase(found);
        if (streamId == 0 || m_acceptedPeerCount >= maxPeerConnections) {
            if (flow != nullptr)
                flow->close();
            return;
        }
        if (flow == nullptr || !flow->isOpen())
            return;
        StreamFlows& stream = streamFlows(streamId);
        if (stream.acceptedPeer || stream.closed) {
            flow->close();
            return;
        }
        ++m_acceptedPeerCount;
        stream.acceptedPeer = true;
        stream.flows.push_back(flow);
        stream.incomingFlow = flow;
        stream.hadIncomingFlow = true;
        stream.farPeerId = peerIdOfFlow(flow);
        stream.peerConnected = true;
        flow->setContext(&stream.channels[rtmfpchannel::kData]);
        stream.nearNonce = flowNonceText(flow, true);
        stream.farNonce = flowNonceText(flow, false);
        const P2PFlowMetadata* metadata = flow->metadataHandle();
        flow->setDeliveryMode(metadata != nullptr ? metadata->metadataFlag() : RecvFlow::kOrdered);
        taken = true;
    });
    return taken;
}

uint32_t RtmfpConnection::acceptedPeerCount() {
    uint32_t count = 0;
    runOnNetworkThread([&] { count = m_acceptedPeerCount; });
    return count;
}

RtmfpConnection::PeerStreamState RtmfpConnection::peerStreamState(uint32_t streamId) {
    PeerStreamState state;
    runOnNetworkThread([&] {
        const auto found = m_streams.find(streamId);
        if (found == m_streams.end())
            return;
        const StreamFlows& stream = *found->second;
        state.known = true;
        state.peerConnected = stream.peerConnected;
        state.peerGone = stream.peerGone;
        state.closed = stream.closed;
        // A stream that names its peer answers with that name.
        state.farPeerId = stream.peerText.empty() ? stream.farPeerId : stream.peerText;
        state.nearNonce = stream.nearNonce;
        state.farNonce = stream.farNonce;
    });
    return state;
}
