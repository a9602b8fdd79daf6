// A group's multicast streams as its handles see them: streams by the name
// their publisher gave them, the handles playing each, the handles waiting
// for a name, and the streams a far end pushes to us over a data flow (with
// our control flow back to it).
#include <algorithm>
#include <vector>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/MulticastStreamEnds.h"
#include "net/p2p/group/P2PGroup.h"
#include "net/p2p/group/P2PGroupHandle.h"
#include "net/p2p/group/P2PGroupManager.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/session/P2PFlowMetadata.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/Vlu.h"

namespace {

// What a data flow carries after the description, and what the control
// flow answers.
constexpr uint64_t kPushedFragment = 32;
constexpr uint64_t kHeldNumber = 34;
constexpr uint64_t kReportRequest = 37;
constexpr uint64_t kLostFragment = 43;
// The report's options for what IP multicast brought.
constexpr uint64_t kReportMulticastFragments = 13;
constexpr uint64_t kReportMulticastBytes = 14;

void appendNumber(P2PBuffer* out, uint64_t value) { vluAppend(value, out); }

}  // namespace

P2PGroup::PushedStream::~PushedStream() {
    release(stream);
    release(data);
    release(control);
}

void P2PGroup::onStreamAdded(MulticastStream* stream) {
    auto* remote = static_cast<RemoteMulticastStream*>(stream);
    if (!has(kMulticastEnabled) || isClosed() || stream->name().empty() || stream->isOrigin()) {
        // Not ours to play: its partners close and the core drops it later.
        stream->stop();
        stream->closeLater();
        return;
    }
    if (m_streamPlayers.count(stream))
        return;
    std::set<MulticastStream*, InCreationOrder>& named = m_streamsByName[stream->name()];
    const bool newName = named.empty();
    named.insert(stream);
    m_streamPlayers[stream];
    m_multicastReceived[stream] = new MulticastReceived(m_core->getInstance()->now());
    retain(stream);
    // The stream tells its fragments and messages with itself as context.
    stream->setContext(stream);
    remote->play(stream, 0);
    if (newName) {
        const std::string name = stream->name();
        forEachHandle([&](P2PGroupHandle* handle) { handle->streamPublished(name.c_str()); });
    }
}

void P2PGroup::onStreamStatus(MulticastStream* stream, const uint8_t* data, uint32_t length,
                              uint64_t firstFragment, uint32_t fragments) {
    auto players = m_streamPlayers.find(stream);
    if (players == m_streamPlayers.end())
        return;
    auto pushed = m_pushed.find(stream);
    if (pushed != m_pushed.end() && fragments != 0) {
        PushedStream* record = pushed->second;
        record->bytesPushed += length;
        record->fragmentsPushed += fragments;
        record->highestPushed = std::max(record->highestPushed, firstFragment + fragments - 1);
    }
    // Waiting handles of the stream's name start playing it.
    std::vector<P2PGroupHandle*> waiting(m_waiting.begin(), m_waiting.end());
    for (P2PGroupHandle* handle : waiting) {
        if (handle->wantedStreamName() != stream->name())
            continue;
        handle->attachPlayed(stream);
        if (handle->playedStream() == stream) {
            m_waiting.erase(handle);
            players->second.insert(handle);
        }
    }
    retain(stream);
    const std::vector<P2PGroupHandle*> handles(players->second.begin(), players->second.end());
    for (P2PGroupHandle* handle : handles) {
        retain(handle);
        handle->streamData(stream, data, length, firstFragment, fragments);
        release(handle);
    }
    release(stream);
}

void P2PGroup::onStreamRemoved(MulticastStream* stream) {
    auto players = m_streamPlayers.find(stream);
    if (players == m_streamPlayers.end())
        return;
    auto pushed = m_pushed.find(stream);
    if (pushed != m_pushed.end()) {
        PushedStream* record = pushed->second;
        m_pushed.erase(pushed);
        closePushedStream(record);
        release(record);
    }
    auto received = m_multicastReceived.find(stream);
    if (received != m_multicastReceived.end()) {
        delete received->second;
        m_multicastReceived.erase(received);
    }
    const std::string name = stream->name();
    auto named = m_streamsByName.find(name);
    bool lastOfName = false;
    if (named != m_streamsByName.end()) {
        named->second.erase(stream);
        if (named->second.empty()) {
            m_streamsByName.erase(named);
            lastOfName = true;
        }
    }
    const std::set<P2PGroupHandle*, InCreationOrder> handles = players->second;
    m_streamPlayers.erase(players);
    for (P2PGroupHandle* handle : handles) {
        retain(handle);
        handle->playedStreamDropped(stream);
        release(handle);
    }
    if (lastOfName && !isClosed())
        forEachHandle([&](P2PGroupHandle* handle) { handle->streamUnpublished(name.c_str()); });
    release(stream);
}

void P2PGroup::onStreamEvent(MulticastStream* stream, uint64_t fragment) {
    auto players = m_streamPlayers.find(stream);
    if (players == m_streamPlayers.end())
        return;
    const std::vector<P2PGroupHandle*> handles(players->second.begin(), players->second.end());
    for (P2PGroupHandle* handle : handles) {
        retain(handle);
        handle->streamEvent(stream, fragment);
        release(handle);
    }
}

void P2PGroup::onStreamFeedback(MulticastStream* stream, uint64_t fragment) {
    auto pushed = m_pushed.find(stream);
    SendFlow* control = pushed == m_pushed.end() ? nullptr : controlFlowOf(pushed->second);
    P2PBuffer message;
    appendNumber(&message, kLostFragment);
    appendNumber(&message, fragment);
    MessageLimits limits;
    limits.sinceQueued = int32_t(kFeedbackLimit);
    limits.sinceFirstSent = int32_t(kFeedbackLimit);
    // Without a way back the stream stops waiting for the far end.
    if (control == nullptr || !control->write(message.data(), message.length(), &limits))
        stream->setFetchMargin(0);
}

std::vector<std::string> P2PGroup::streamNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_streamsByName)
        names.push_back(entry.first);
    return names;
}

void P2PGroup::obtainStreamKeys(const std::set<std::string>& keys) {
    if (isClosed() || keys.empty())
        return;
    m_streamKeys.insert(m_streamKeys.end(), keys.begin(), keys.end());
    m_streamKeyTimer.start(m_core->getInstance(), 0, onStreamKeyTimer, this);
}

void P2PGroup::onStreamKeyTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* group = static_cast<P2PGroup*>(context);
    group->m_streamKeyTimer.fired();
    // A handle hearing of a stream may close the group meanwhile.
    retain(group);
    std::vector<std::string> keys;
    keys.swap(group->m_streamKeys);
    for (const std::string& key : keys) {
        if (group->isClosed())
            break;
        MulticastStream* stream =
            group->m_core->streamFromMetadata(reinterpret_cast<const uint8_t*>(key.data()), uint32_t(key.size()));
        if (stream != nullptr && !stream->isOrigin())
            static_cast<RemoteMulticastStream*>(stream)->setLifetime(0);
    }
    release(group);
}

void P2PGroup::waitForStream(P2PGroupHandle* handle) {
    if (!isClosed() && m_handles.count(handle))
        m_waiting.insert(handle);
}

void P2PGroup::stopWaiting(P2PGroupHandle* handle) { m_waiting.erase(handle); }

void P2PGroup::detachPlayer(MulticastStream* stream, P2PGroupHandle* handle) {
    auto players = m_streamPlayers.find(stream);
    if (players != m_streamPlayers.end())
        players->second.erase(handle);
    m_waiting.erase(handle);
}

const P2PGroup::PushedStream* P2PGroup::pushedStream(MulticastStream* stream) const {
    auto found = m_pushed.find(stream);
    return found == m_pushed.end() ? nullptr : found->second;
}

void P2PGroup::addPushedStreamInfo(MulticastStream* stream, P2PGroupHandle::MulticastInfo* out) const {
    const PushedStream* pushed = pushedStream(stream);
    if (pushed == nullptr)
        return;
    const double controlRate = pushed->control ? pushed->control->getRate() : 0.0;
    const double dataRate = pushed->data ? pushed->data->getRate() : 0.0;
    out->sendControlBytesPerSecondToServer = controlRate;
    out->receiveDataBytesPerSecondFromServer = dataRate;
    out->bytesReceivedFromServer = pushed->bytesReceived;
    out->fragmentsReceivedFromServer = pushed->fragmentsReceived;
    out->sendControlBytesPerSecond += controlRate;
    out->receiveDataBytesPerSecond += dataRate;
}

const P2PGroup::MulticastReceived* P2PGroup::multicastReceived(MulticastStream* stream) const {
    auto found = m_multicastReceived.find(stream);
    return found == m_multicastReceived.end() ? nullptr : found->second;
}

void P2PGroup::addMulticastReceiveInfo(MulticastStream* stream, P2PGroupHandle::MulticastInfo* out) const {
    const MulticastReceived* received = multicastReceived(stream);
    if (received == nullptr)
        return;
    const double rate = received->rate.rate(m_core->getInstance()->now());
    out->receiveDataBytesPerSecondFromIPMulticast = rate;
    out->bytesReceivedFromIPMulticast = received->bytes;
    out->fragmentsReceivedFromIPMulticast = received->fragments;
    out->receiveDataBytesPerSecond += rate;
}

void P2PGroup::closeStreams() {
    std::vector<MulticastStream*> streams;
    for (const auto& entry : m_streamPlayers)
        streams.push_back(entry.first);
    for (MulticastStream* stream : streams)
        onStreamRemoved(stream);
    m_waiting.clear();
    std::set<RecvFlow*, InCreationOrder> pending;
    pending.swap(m_pendingDataFlows);
    FlowListener* delegate = m_core->instance()->getDelegate();
    for (RecvFlow* flow : pending) {
        flow->setListener(delegate);
        flow->close();
        release(flow);
    }
}

void P2PGroup::onPushedStreamFirstMessage(RecvFlow* flow, const uint8_t* data, uint32_t length) {
    m_pendingDataFlows.erase(flow);
    MulticastStream* stream = nullptr;
    if (!isClosed() && has(kMulticastEnabled))
        stream = m_core->streamFromMetadata(data, length);
    if (stream == nullptr || isClosed() || m_pushed.count(stream) || !m_streamPlayers.count(stream)) {
        flow->setListener(m_core->instance()->getDelegate());
        flow->close();
        release(flow);
        return;
    }
    auto* pushed = new PushedStream;
    pushed->stream = static_cast<MulticastStream*>(retain(stream));
    pushed->data = flow;  // the pending set's reference
    flow->setContext(pushed);
    flow->setDeliveryMode(RecvFlow::kUnordered);
    stream->setFetchMargin(kPushedFetchMargin);
    m_pushed[stream] = pushed;
}

void P2PGroup::onPushedStreamMessage(PushedStream* pushed, const uint8_t* data, uint32_t length) {
    uint64_t type = 0;
    const int read = vluRead(data, &type, data + length);
    if (read == 0)
        return;
    const uint8_t* body = data + read;
    const uint32_t bodyLength = length - uint32_t(read);
    auto* stream = static_cast<RemoteMulticastStream*>(pushed->stream);
    // A fragment may end the stream (its end mark), which drops the record.
    retain(pushed);
    switch (type) {
    case kPushedFragment:
        if (stream->readFragment(body, bodyLength) >= 0) {
            pushed->fragmentsReceived++;
            pushed->bytesReceived += bodyLength;
        }
        break;
    case kHeldNumber: {
        uint64_t number = 0;
        if (vluRead(body, &number, body + bodyLength) == int(bodyLength) && bodyLength > 0)
            stream->offerRange(number, number);
        break;
    }
    case kReportRequest:
        writeReport(pushed);
        break;
    default:
        break;
    }
    release(pushed);
}

SendFlow* P2PGroup::controlFlowOf(PushedStream* pushed) {
    if (pushed->controlTried)
        return pushed->control && pushed->control->isOpen() ? pushed->control : nullptr;
    pushed->controlTried = true;
    if (pushed->data == nullptr || m_manager == nullptr)
        return nullptr;
    P2PFlowMetadata metadata;
    metadata.setMetadataKind(P2PFlowMetadata::kGroupControl);
    SendFlow* flow = m_manager->instance()->openFlowOnSession(pushed->data, &metadata);
    if (flow == nullptr)
        return nullptr;
    flow->setBufferCapacity(kControlFlowCapacity);
    flow->setPriority(kControlFlowPriority);
    flow->setContext(pushed);
    flow->setKind(P2PFlowMetadata::kGroupControl);
    pushed->control = flow;
    if (!flow->setReturnAssociation(pushed->data) || !flow->setListener(&m_flowEvents))
        return nullptr;
    return flow;
}

bool P2PGroup::writeReport(PushedStream* pushed) {
    SendFlow* control = controlFlowOf(pushed);
    if (control == nullptr)
        return false;
    const MulticastStream::Counters& counters = pushed->stream->counters();
    const uint64_t values[] = {
        pushed->highestPushed,     pushed->fragmentsPushed,     pushed->bytesPushed,
        pushed->fragmentsReceived, pushed->bytesReceived,       counters.pushedBytes,
        counters.pushedFragments,  counters.servedBytes,        counters.servedFragments,
        counters.pushedInBytes,    counters.pushedInFragments,  counters.requestedInBytes,
        counters.requestedInFragments,
    };
    P2PBuffer report;
    appendNumber(&report, kReportRequest);
    // What IP multicast brought comes first, when the stream is tracked.
    if (const MulticastReceived* received = multicastReceived(pushed->stream)) {
        appendNumber(&report, kReportMulticastFragments);
        appendNumber(&report, received->fragments);
        appendNumber(&report, kReportMulticastBytes);
        appendNumber(&report, received->bytes);
    }
    for (uint64_t option = 0; option < sizeof values / sizeof values[0]; ++option) {
        appendNumber(&report, option);
        appendNumber(&report, values[option]);
    }
    return control->write(report.data(), report.length());
}

void P2PGroup::closePushedStream(PushedStream* pushed) {
    FlowListener* delegate = m_core->instance()->getDelegate();
    if (RecvFlow* data = pushed->data) {
        data->setContext(nullptr);
        data->setListener(delegate);
        data->close();
    }
    if (pushed->control && pushed->control->isOpen())
        writeReport(pushed);
    if (SendFlow* control = pushed->control) {
        control->setContext(nullptr);
        control->setListener(delegate);
        control->close();
    }
}

void P2PGroup::onControlFlowClosed(SendFlow* flow) {
    auto* pushed = static_cast<PushedStream*>(flow->getContext());
    if (pushed == nullptr)
        return;
    flow->setContext(nullptr);
    // The far end no longer hears what we miss.
    pushed->stream->setFetchMargin(0);
}
