// RtmfpSession's reading of a received packet: timestamps and marks, then
// the chunks in order, then the acknowledgement and loss bookkeeping the
// packet calls for.
#include <cstring>

#include "net/p2p/rtmfp/FlowListener.h"
#include "net/p2p/rtmfp/KeyingJob.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpSession.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/rtmfp/StartupSession.h"
#include "net/p2p/session/P2PCryptoAdapter.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint64_t kOptionMetadata = 0;
constexpr uint64_t kOptionReturnAssociation = 0x0a;
constexpr uint64_t kFirstIgnorableOption = 8192;

struct DataChunk {
    uint8_t flags = 0;
    uint64_t flowId = 0;
    uint64_t seq = 0;
    uint64_t offset = 0;
    const uint8_t* options = nullptr;
    uint32_t optionsLength = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

bool readUserData(const uint8_t* at, const uint8_t* end, DataChunk* out) {
    if (at >= end)
        return false;
    out->flags = *at++;
    int read;
    if (!(read = vluRead(at, &out->flowId, end)))
        return false;
    at += read;
    if (!(read = vluRead(at, &out->seq, end)))
        return false;
    at += read;
    if (!(read = vluRead(at, &out->offset, end)))
        return false;
    at += read;
    out->options = at;
    if (out->flags & 0x80) {
        for (;;) {
            uint32_t length = 0;
            if (!(read = vluRead32(at, &length, end)))
                return false;
            at += read;
            if (length == 0)
                break;
            if (length > uint32_t(end - at))
                return false;
            at += length;
        }
    }
    out->optionsLength = uint32_t(at - out->options);
    out->data = at;
    out->length = uint32_t(end - at);
    return true;
}

}  // namespace

void RtmfpSession::onPacket(const RtmfpAddress& from, uint32_t, int interfaceIndex) {
    const uint8_t mode = m_instance->receivedFlags() & 0x03;
    uint8_t type;
    uint32_t length;
    if (mode == 3) {
        while (const uint8_t* chunk = m_instance->readChunk(&type, &length)) {
            const uint8_t* end = chunk + length;
            if (type == StartupSession::kResponderKeying) {
                if (m_state != kKeyingSent || length < 4)
                    return;
                auto* job = new KeyingJob(m_instance->getCrypto(), this);
                job->farSessionId =
                    uint32_t(chunk[0]) | uint32_t(chunk[1]) << 8 | uint32_t(chunk[2]) << 16 | uint32_t(chunk[3]) << 24;
                uint32_t field = 0;
                const int read = vluReadLength(chunk + 4, &field, end);
                if (!read) {
                    release(job);
                    return;
                }
                const uint8_t* component = chunk + 4 + read;
                const uint8_t* signature = component + field;
                job->component.assign(reinterpret_cast<const char*>(component), field);
                job->message.assign(reinterpret_cast<const char*>(chunk), size_t(signature - chunk));
                job->signature.assign(reinterpret_cast<const char*>(signature), size_t(end - signature));
                job->address = from;
                job->interfaceIndex = interfaceIndex;
                m_flags &= uint16_t(~kReplyExpected);
                m_instance->postEvent(RtmfpInstance::kEventVerifyResponderKeying, job);
                release(job);
            } else if (type == StartupSession::kCookieChange) {
                if (m_state != kKeyingSent || !(m_flags & kReplyExpected) || m_keyingMessage.empty())
                    return;
                uint32_t oldLength = 0;
                const int read = vluReadLength(chunk, &oldLength, end);
                if (!read)
                    return;
                const uint8_t* cookie = chunk + read + oldLength;
                auto* job = new KeyingJob(m_instance->getCrypto(), this);
                job->cookie.assign(reinterpret_cast<const char*>(cookie), size_t(end - cookie));
                m_flags &= uint16_t(~kReplyExpected);
                m_keyingMessage.clear();
                m_instance->postEvent(RtmfpInstance::kEventRebuildInitiatorKeying, job);
                release(job);
            }
        }
        return;
    }
    if (mode != (isInitiator() ? 2 : 1) || !(m_flags & kEstablished))
        return;
    retain(this);
    const uint32_t now = m_instance->now();
    timestampsOnReceive(now);
    timeCriticalOnReceive(now);
    m_lastActivity = now;
    const uint32_t flightBefore = m_flightBytes;
    m_highestAcked = 0;
    bool hadAcks = false;
    bool hadData = false;
    bool dataBefore = false;
    DataChunk last;
    bool ended = false;
    while (!ended) {
        const uint8_t* chunk = m_instance->readChunk(&type, &length);
        if (!chunk)
            break;
        const uint8_t* end = chunk + length;
        const bool wasData = dataBefore;
        dataBefore = false;
        switch (type) {
        case kPing:
            if (isOpen())
                sendChunk(kPingReply, chunk, length);
            break;
        case kPingReply:
            m_flags &= uint16_t(~(kKeepaliveOutstanding | kRtoPeriod));
            if (isOpen() && length > 0 && chunk[0] == 0 && verifyProbe(chunk, length, from)) {
                setFarAddress(from);
                setInterface(interfaceIndex);
                m_instance->postEvent(RtmfpInstance::kEventNotifyFlows, this);
            }
            break;
        case kCloseRequest:
            if (from == m_farAddress && interfaceIndex == m_interfaceIndex && m_state != kClosed) {
                const bool wasOpen = m_state == kOpen || m_state == kNearClose || m_state == kFarCloseLinger;
                close(kCloseFarRequest);
                if (wasOpen)
                    sendChunk(kCloseAck, nullptr, 0);
                ended = true;
            }
            break;
        case kCloseAck:
            if (from == m_farAddress && interfaceIndex == m_interfaceIndex) {
                // Our own close request answered: the close already begun
                // ends here.
                if (m_flags & kCloseBegun) {
                    m_state = kClosed;
                    cleanUp(true);
                } else {
                    close(kCloseAcknowledged);
                }
                ended = true;
            }
            break;
        case kForwardedHello: {
            if (!isOpen())
                break;
            uint32_t field = 0;
            const int read = vluReadLength(chunk, &field, end);
            if (!read) {
                ended = true;
                break;
            }
            const uint8_t* discriminator = chunk + read;
            const uint8_t* at = discriminator + field;
            RtmfpAddress reply;
            const int used = reply.fromWire(at, end);
            if (!used) {
                ended = true;
                break;
            }
            at += used;
            m_instance->onInitiatorHello(discriminator, field, at, uint32_t(end - at), reply, -1, true);
            break;
        }
        case kUserData:
        case kNextUserData: {
            DataChunk data;
            if (type == kUserData) {
                if (!readUserData(chunk, end, &data)) {
                    ended = true;
                    break;
                }
            } else {
                if (!wasData || length < 1) {
                    ended = true;
                    break;
                }
                data = last;
                data.flags = chunk[0];
                data.seq = last.seq + 1;
                data.offset = last.offset + 1;
                data.options = nullptr;
                data.optionsLength = 0;
                data.data = chunk + 1;
                data.length = length - 1;
            }
            if (data.offset > data.seq) {
                ended = true;
                break;
            }
            last = data;
            dataBefore = true;
            hadData = true;
            RecvFlow* flow = recvFlow(data.flowId);
            if (!flow && isOpen() && type == kUserData) {
                // A new flow: its options name its metadata and maybe the
                // send flow it answers.
                P2PFlowMetadata* metadata = nullptr;
                bool acceptable = true;
                SendFlow* associated = nullptr;
                bool hasAssociation = false;
                const uint8_t* at = data.options;
                const uint8_t* optionsEnd = data.options + data.optionsLength;
                while ((data.flags & 0x80) && at < optionsEnd) {
                    uint32_t optionLength = 0;
                    int read = vluRead32(at, &optionLength, optionsEnd);
                    at += read;
                    if (optionLength == 0)
                        break;
                    const uint8_t* value = at;
                    at += optionLength;
                    uint64_t optionType = 0;
                    read = vluRead(value, &optionType, at);
                    if (!read) {
                        acceptable = false;
                        continue;
                    }
                    value += read;
                    if (optionType == kOptionMetadata) {
                        if (metadata)
                            m_instance->getCodec()->releaseMetadata(metadata);
                        metadata = nullptr;
                        if (!m_instance->getCodec()->decodeMetadata(value, uint32_t(at - value), &metadata))
                            metadata = nullptr;
                    } else if (optionType == kOptionReturnAssociation) {
                        uint64_t id = 0;
                        hasAssociation = true;
                        if (vluRead(value, &id, at))
                            associated = sendFlow(id);
                    } else if (optionType < kFirstIgnorableOption) {
                        acceptable = false;
                    }
                }
                // Group core flows go to the group layer when there is
                // one; the group object's own flows (kinds 2 to 4) only as
                // the return of one of its flows, whose listener they get.
                const bool groupFlow = metadata && metadata->metadataKind() == P2PFlowMetadata::kGroupCoreFlow &&
                                       m_instance->groupLayer();
                const bool groupObjectFlow = metadata && hasAssociation &&
                                             metadata->metadataKind() >= P2PFlowMetadata::kGroupConnection &&
                                             metadata->metadataKind() <= P2PFlowMetadata::kGroupData;
                if (!metadata || (metadata->metadataKind() != P2PFlowMetadata::kStream &&
                                  metadata->metadataKind() != P2PFlowMetadata::kNone && !groupFlow &&
                                  !groupObjectFlow))
                    acceptable = false;
                FlowListener* listener =
                    groupFlow ? static_cast<FlowListener*>(m_instance->groupLayer()) : m_instance->getDelegate();
                if (hasAssociation) {
                    if (associated && associated->isOpen())
                        listener = associated->getListener();
                    else
                        acceptable = false;
                }
                flow = new RecvFlow(m_instance, this, data.flowId, metadata);
                flow->setListener(listener);
                if (hasAssociation && associated && associated->isOpen())
                    flow->setAssociatedSendFlow(associated);
                m_recvFlows[data.flowId] = flow;
                acquireUser();
                if (!acceptable) {
                    flow->close();
                } else {
                    listener->onIncomingFlow(flow);
                    if (flow->flags() & RecvFlow::kNotAccepted)
                        flow->close();
                }
                scheduleAck(flow);
            }
            if (flow) {
                retain(flow);
                flow->onFragment(data.data, data.length, data.flags, data.seq, data.seq - data.offset, now);
                release(flow);
            }
            break;
        }
        case kBufferProbe: {
            uint64_t id = 0;
            if (!vluRead(chunk, &id, end)) {
                ended = true;
                break;
            }
            if (RecvFlow* flow = recvFlow(id)) {
                m_flags |= kAckNow;
                scheduleAck(flow);
            }
            break;
        }
        case kBitmapAck:
        case kRangeAck: {
            uint64_t id = 0;
            uint64_t window = 0;
            uint64_t cumulative = 0;
            const uint8_t* at = chunk;
            int read;
            if (!(read = vluRead(at, &id, end)) || !(read = vluRead(at += read, &window, end)) ||
                !(read = vluRead(at += read, &cumulative, end))) {
                ended = true;
                break;
            }
            at += read;
            hadAcks = true;
            if (SendFlow* flow = sendFlow(id)) {
                retain(flow);
                flow->onAck(type, window >= 0x400000 ? -1 : int64_t(window * 1024), cumulative, at, end);
                release(flow);
            }
            break;
        }
        case kFlowException: {
            uint64_t id = 0;
            uint64_t code = 0;
            int read;
            if (!(read = vluRead(chunk, &id, end)) || !vluRead(chunk + read, &code, end)) {
                ended = true;
                break;
            }
            if (SendFlow* flow = sendFlow(id)) {
                retain(flow);
                flow->onException(code);
                release(flow);
            }
            break;
        }
        default:
            break;
        }
        if (!isOpen() && m_state != kNearClose)
            ended = true;
    }
    if (isOpen() && (m_flags & kAddressRegistered) && (from != m_farAddress || interfaceIndex != m_interfaceIndex) &&
        m_instance->uptime() > m_lastProbeSecond) {
        m_lastProbeSecond = m_instance->uptime();
        sendMobilityProbe(from);
    }
    if (hadData && isOpen()) {
        if ((m_flags & kDataSinceAck) && !m_ackSet.empty()) {
            m_flags |= kAckNow;
            markWritable(3);
        }
        m_flags |= kDataSinceAck;
    }
    if (hadAcks && isOpen()) {
        m_packetsSinceAck = 0;
        m_flags &= uint16_t(~kKeepaliveOutstanding);
        lossDetection(flightBefore);
        m_flags &= uint16_t(~kRtoPeriod);
    }
    release(this);
}
