#include "net/p2p/group/MulticastStream.h"

#include <algorithm>

#include "net/p2p/group/Group.h"
#include "net/p2p/group/GroupManager.h"
#include "net/p2p/group/GroupNeighbor.h"
#include "net/p2p/rtmfp/RecvFlow.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/rtmfp/SendFlow.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint32_t kPartnerCapacity = 65536;
constexpr uint32_t kRequestAbandon = 1000;
constexpr uint32_t kNoRtt = 131072;
constexpr uint32_t kFetchRetry = 250;

void appendStreamVlu(std::string* out, uint64_t value) {
    uint8_t bytes[10];
    out->append(reinterpret_cast<const char*>(bytes), size_t(vluWrite(value, bytes)));
}

void appendStreamOption(std::string* out, uint64_t type, const std::string& value) {
    uint8_t typeBytes[10];
    const int typeLength = vluWrite(type, typeBytes);
    appendStreamVlu(out, uint64_t(typeLength) + value.size());
    out->append(reinterpret_cast<const char*>(typeBytes), size_t(typeLength));
    out->append(value);
}

std::string vluText(uint64_t value) {
    std::string out;
    appendStreamVlu(&out, value);
    return out;
}

}  // namespace

MulticastPartner::MulticastPartner(MulticastStream* stream, GroupNeighbor* neighbor)
    : stream(stream), neighbor(neighbor) {
    retain(neighbor);
}

MulticastPartner::~MulticastPartner() {
    release(neighbor);
    release(controlOut);
    release(controlIn);
    release(dataOut);
    release(dataIn);
}

MulticastFragment::~MulticastFragment() {
    requestTimer.cancel();
}

MulticastStream::MulticastStream(Group* group, const std::string& key, bool origin)
    : m_group(group), m_key(key), m_origin(origin) {
    retain(group);
    m_pushMaskBit = group->getManager()->randomUint() % 8;
    m_lastReceive = group->getInstance()->now() - 1;
}

MulticastStream::~MulticastStream() {
    for (auto& entry : m_fragments)
        release(entry.second);
    for (auto& entry : m_partners)
        release(entry.second);
    release(m_group);
}

uint32_t MulticastStream::now() const {
    return m_group->getInstance()->now();
}

bool MulticastStream::setPushNeighborLimit(uint32_t count) {
    m_pushLimit = count;
    return m_closed;
}

bool MulticastStream::setWindowDuration(uint32_t ms) {
    m_windowDuration = std::max(ms, kLeastWindow);
    if (m_windowTimer.running())
        m_windowTimer.start(m_group->getInstance(), 0, onWindowTimer, this);
    return m_closed;
}

bool MulticastStream::setRelayMargin(uint32_t ms) {
    m_relayMargin = ms;
    if (m_relayTimer.running())
        m_relayTimer.start(m_group->getInstance(), 0, onRelayTimer, this);
    return m_closed;
}

bool MulticastStream::setIdleTimeout(uint32_t ms) {
    m_idleTimeout = ms;
    return m_closed;
}

bool MulticastStream::setAvailabilityUpdatePeriod(uint32_t ms) {
    m_availabilityPeriod = ms;
    if (m_availabilityTimer.running())
        m_availabilityTimer.start(m_group->getInstance(), 0, onAvailabilityTimer, this);
    return m_closed;
}

bool MulticastStream::setFetchPeriod(uint32_t ms) {
    m_fetchPeriod = ms;
    if (m_fetchTimer.running())
        m_fetchTimer.start(m_group->getInstance(), 0, onFetchTimer, this);
    return m_closed;
}

bool MulticastStream::setAvailabilityToAll(bool all) {
    m_availabilityToAll = all;
    return m_closed;
}

bool MulticastStream::setFetchMargin(uint32_t ms) {
    m_fetchMargin = ms;
    if (m_fetchTimer.running())
        m_fetchTimer.start(m_group->getInstance(), 0, onFetchTimer, this);
    return m_closed;
}

void MulticastStream::applySettings(const MulticastStreamSettings& settings) {
    setPushNeighborLimit(settings.pushNeighborLimit);
    setWindowDuration(settings.windowDuration);
    setRelayMargin(settings.relayMargin);
    setAvailabilityUpdatePeriod(settings.availabilityUpdatePeriod);
    setFetchPeriod(settings.fetchPeriod);
    setAvailabilityToAll(settings.availabilityToAll);
}

MulticastStreamSettings MulticastStream::settings() const {
    MulticastStreamSettings settings;
    settings.pushNeighborLimit = m_pushLimit;
    settings.windowDuration = m_windowDuration;
    settings.relayMargin = m_relayMargin;
    settings.availabilityUpdatePeriod = m_availabilityPeriod;
    settings.fetchPeriod = m_fetchPeriod;
    settings.availabilityToAll = m_availabilityToAll;
    return settings;
}

MulticastStream::PartnerRates MulticastStream::partnerRates() const {
    PartnerRates rates;
    auto rate = [](const Flow* flow) { return flow ? flow->getRate() : 0.0; };
    for (auto& entry : m_partners) {
        rates.dataSend += rate(entry.second->dataOut);
        rates.controlSend += rate(entry.second->controlOut);
        rates.dataReceive += rate(entry.second->dataIn);
        rates.controlReceive += rate(entry.second->controlIn);
    }
    return rates;
}

bool MulticastStream::appendStreamOptions(std::string* description) const {
    std::string out = *description;
    appendStreamOption(&out, 1, m_key);
    if (m_pushLimit)
        appendStreamOption(&out, 2, std::string());
    if (m_availabilityToAll)
        appendStreamOption(&out, 6, std::string());
    appendStreamOption(&out, 3, vluText(m_windowDuration));
    appendStreamOption(&out, 4, vluText(m_idleTimeout));
    appendStreamOption(&out, 5, vluText(m_availabilityPeriod));
    appendStreamOption(&out, 7, vluText(m_fetchPeriod));
    *description = out;
    return true;
}

void MulticastStream::moveToBack(std::vector<MulticastPartner*>* list, MulticastPartner* partner) {
    auto at = std::find(list->begin(), list->end(), partner);
    if (at == list->end())
        return;
    list->erase(at);
    list->push_back(partner);
}

void MulticastStream::moveToFront(std::vector<MulticastPartner*>* list, MulticastPartner* partner) {
    auto at = std::find(list->begin(), list->end(), partner);
    if (at == list->end())
        return;
    list->erase(at);
    list->insert(list->begin(), partner);
}

MulticastPartner* MulticastStream::partnerFor(GroupNeighbor* neighbor, bool create) {
    auto found = m_partners.find(neighbor);
    if (found != m_partners.end())
        return found->second;
    if (!create || m_closed || m_stopped || neighbor->isClosing())
        return nullptr;
    auto* partner = new MulticastPartner(this, neighbor);
    m_partners[neighbor] = partner;
    for (auto* list : {&m_pushList, &m_pushMaskList, &m_fetchList, &m_availabilityList})
        list->push_back(partner);
    GroupManager* manager = m_group->getManager();
    if (RecvFlow* membershipIn = neighbor->membershipIn()) {
        partner->controlOut = manager->openGroupFlow(GroupManager::kCodePartner, membershipIn, nullptr,
                                                     kPartnerCapacity, 1);
        if (SendFlow* flow = partner->controlOut) {
            flow->setReturnAssociation(membershipIn);
            flow->setListener(manager);
            flow->setKind(GroupManager::kPartnerOut);
            flow->setContext(partner);
            flow->setRateWindow(kRateWindow);
            flow->write(m_description.data(), uint32_t(m_description.size()));
        }
    }
    sendAvailability(partner);
    return partner;
}

void MulticastStream::attachControlIn(MulticastPartner* partner, RecvFlow* flow) {
    if (partner->controlIn || partner->closed) {
        flow->close();
        return;
    }
    retain(flow);
    partner->controlIn = flow;
    flow->setKind(GroupManager::kPartnerOut);
    flow->setContext(partner);
    flow->setRateWindow(kRateWindow);
}

bool MulticastStream::attachDataIn(MulticastPartner* partner, RecvFlow* flow) {
    if (partner->dataIn || m_closed || partner->closed)
        return false;
    if (!flow->accept(GroupNeighbor::kDataWindow, partner, RecvFlow::kUnordered))
        return false;
    retain(flow);
    partner->dataIn = flow;
    flow->setRateWindow(kRateWindow);
    return true;
}

void MulticastStream::closePartner(MulticastPartner* partner) {
    if (partner->closed)
        return;
    partner->closed = true;
    retain(partner);
    for (Flow* flow : {static_cast<Flow*>(partner->controlOut), static_cast<Flow*>(partner->controlIn),
                       static_cast<Flow*>(partner->dataOut), static_cast<Flow*>(partner->dataIn)})
        if (flow) {
            flow->close();
            flow->setContext(nullptr);
        }
    std::vector<MulticastFragment*> asked;
    for (auto& entry : m_fragments) {
        entry.second->holders.erase(partner);
        if (entry.second->requestedFrom == partner)
            asked.push_back(entry.second);
    }
    auto found = m_partners.find(partner->neighbor);
    if (found != m_partners.end() && found->second == partner) {
        m_partners.erase(found);
        release(partner);
    }
    for (auto* list : {&m_pushList, &m_pushMaskList, &m_fetchList, &m_availabilityList})
        list->erase(std::remove(list->begin(), list->end(), partner), list->end());
    for (MulticastFragment* fragment : asked) {
        fragment->requestTimer.cancel();
        fragment->requestedFrom = nullptr;
        if (fragment->seq >= m_nextDeliver && !m_closed)
            fetch(fragment, now());
    }
    if (!m_closed)
        runPushMask();
    release(partner);
}

void MulticastStream::closePartners() {
    std::vector<MulticastPartner*> partners;
    for (auto& entry : m_partners)
        partners.push_back(entry.second);
    for (MulticastPartner* partner : partners)
        closePartner(partner);
}

void MulticastStream::stop() {
    m_stopped = true;
    closePartners();
}

void MulticastStream::start() {
    if (m_started || m_closed)
        return;
    m_started = true;
    const std::vector<GroupNeighbor*> ring = m_group->ring();
    for (GroupNeighbor* neighbor : ring)
        partnerFor(neighbor, true);
}

void MulticastStream::close() {
    if (m_closed)
        return;
    retain(this);
    m_closed = true;
    m_active = false;
    closePartners();
    for (OneShotTimer* timer : {&m_closeLaterTimer, &m_windowTimer, &m_relayTimer, &m_fetchTimer,
                                &m_availabilityTimer, &m_pushMaskTimer})
        timer->cancel();
    std::map<uint64_t, MulticastFragment*> fragments;
    fragments.swap(m_fragments);
    for (auto& entry : fragments)
        release(entry.second);
    m_group->removeStream(this, m_key);
    release(this);
}

void MulticastStream::onCloseLaterTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_closeLaterTimer.fired();
    stream->close();
}

void MulticastStream::closeLater() {
    if (!m_closed && !m_closeLaterTimer.running())
        m_closeLaterTimer.start(m_group->getInstance(), kCloseLaterDelay, onCloseLaterTimer, this);
}

void MulticastStream::startPushMaskTimer() {
    m_availabilityChanged = true;
    if (!m_pushMaskTimer.running() && !m_closed)
        m_pushMaskTimer.start(m_group->getInstance(), kPushMaskPeriod, onPushMaskTimer, this);
}

bool MulticastStream::writeControl(MulticastPartner* partner, const std::string& message, int32_t abandonMs) {
    if (!partner->controlOut || partner->closed)
        return false;
    MessageLimits limits;
    limits.sinceQueued = abandonMs;
    return partner->controlOut->write(message.data(), uint32_t(message.size()), &limits);
}

bool MulticastStream::readAvailability(const uint8_t* bytes, uint32_t length, P2PRangeSet* out) {
    uint64_t highest = 0;
    const int read = vluRead(bytes, &highest, bytes + length);
    if (!read)
        return false;
    if (highest == 0)
        return true;
    out->addValue(highest);
    const uint8_t* bits = bytes + read;
    const uint64_t count = uint64_t(length - uint32_t(read)) * 8;
    for (uint64_t i = 0; i < count; ++i) {
        if (!(bits[i / 8] & (1u << (i % 8))))
            continue;
        // Bits for sequence 0 and below are dropped.
        if (i + 1 >= highest)
            break;
        out->addValue(highest - 1 - i);
    }
    return true;
}

void MulticastStream::onControlMessage(MulticastPartner* partner, const uint8_t* bytes, uint32_t length) {
    if (!length || partner->closed || m_closed)
        return;
    retain(this);
    const uint8_t* end = bytes + length;
    uint64_t value = 0;
    switch (bytes[0]) {
    case kAvailability: {
        P2PRangeSet set;
        if (readAvailability(bytes + 1, length - 1, &set)) {
            partner->held.removeAll();
            partner->held.addSet(&set);
            onAvailability(partner, &set);
        }
        break;
    }
    case kPushMask:
        partner->partnerPushMask.assign(bytes + 1, end);
        break;
    case kLowMark:
        if (vluRead(bytes + 1, &value, end)) {
            partner->lowMark = value;
            partner->lastVersionSent = 0;
            sendAvailability(partner);
        }
        break;
    case kRequest:
        if (vluRead(bytes + 1, &value, end)) {
            MulticastFragment* fragment = fragmentAt(value);
            if (fragment && fragment->hasData) {
                sendFragment(partner, fragment);
                m_counters.servedBytes += fragment->data.size();
                m_counters.servedFragments++;
            }
        }
        break;
    default:
        break;
    }
    release(this);
}

void MulticastStream::onDataMessage(MulticastPartner* partner, const uint8_t* bytes, uint32_t length) {
    if (!length || m_closed)
        return;
    const uint8_t* end = bytes + length;
    const uint8_t flags = bytes[0];
    uint64_t seq = 0;
    int read = vluRead(bytes + 1, &seq, end);
    if (!read)
        return;
    const uint8_t* at = bytes + 1 + read;
    uint64_t count = 0;
    if (flags & kMore) {
        read = vluRead(at, &count, end);
        if (!read || count > UINT32_MAX)
            return;
        at += read;
    }
    onFragment(partner, flags, seq, uint32_t(count), at, uint32_t(end - at));
}

MulticastFragment* MulticastStream::fragmentAt(uint64_t seq) const {
    auto found = m_fragments.find(seq);
    return found == m_fragments.end() ? nullptr : found->second;
}

MulticastFragment* MulticastStream::fragmentFor(uint64_t seq, bool create) {
    if (MulticastFragment* fragment = fragmentAt(seq))
        return fragment;
    if (!create || seq < m_nextDeliver || m_closed)
        return nullptr;
    auto* fragment = new MulticastFragment;
    fragment->seq = seq;
    fragment->stream = this;
    fragment->createdAt = now();
    m_fragments[seq] = fragment;
    m_availabilityChanged = true;
    return fragment;
}

int64_t MulticastStream::onFragment(MulticastPartner* partner, uint8_t flags, uint64_t seq, uint32_t count,
                                    const uint8_t* bytes, uint32_t length) {
    if ((partner && m_origin) || m_closed || seq > uint64_t(INT64_MAX))
        return -1;
    RtmfpInstance* instance = m_group->getInstance();
    if (!m_windowTimer.running())
        m_windowTimer.start(instance, m_windowDuration, onWindowTimer, this);
    if (!m_relayTimer.running())
        m_relayTimer.start(instance, m_windowDuration + m_relayMargin, onRelayTimer, this);
    MulticastFragment* fragment = fragmentFor(seq, true);
    if (!fragment)
        return -1;
    retain(fragment);
    retain(this);
    if (partner)
        fragment->holders.insert(partner);
    const bool asked = partner && fragment->requestedFrom == partner;
    if (asked) {
        fragment->requestTimer.cancel();
        fragment->requestedFrom = nullptr;
        moveToFront(&m_fetchList, partner);
    }
    const bool fresh = !fragment->hasData;
    if (fresh) {
        fragment->data.assign(reinterpret_cast<const char*>(bytes), length);
        fragment->hasData = true;
        fragment->fragmentFlags = flags;
        fragment->count = (flags & kMore) ? count : 0;
        if (partner) {
            if (asked) {
                m_counters.requestedInBytes += length;
                m_counters.requestedInFragments++;
            } else {
                m_counters.pushedInBytes += length;
                m_counters.pushedInFragments++;
            }
        }
    } else {
        m_duplicates++;
        if (partner && !asked) {
            moveToBack(&m_pushMaskList, partner);
            partner->ourPushMask &= uint8_t(~(1u << (seq % 8)));
            writeControl(partner, std::string(1, char(kPushMask)) + std::string(1, char(partner->ourPushMask)));
        }
    }
    if (fresh) {
        m_version++;
        m_availabilityChanged = true;
        m_held.addValue(seq);
        m_lastReceive = now();
        m_highestSeen = std::max(m_highestSeen, seq);
        if (!m_availabilityTimer.running())
            m_availabilityTimer.start(instance, m_availabilityPeriod, onAvailabilityTimer, this);
        start();
        push(fragment);
        if (m_active && !m_closed)
            m_group->getDelegate()->onStreamFragment(m_group, m_context, seq);
        if (!m_closed)
            deliver(fragment);
    }
    release(this);
    release(fragment);
    return int64_t(seq);
}

void MulticastStream::push(MulticastFragment* fragment) {
    if (m_pushLimit == 0)
        return;
    uint32_t sent = 0;
    const std::vector<MulticastPartner*> list = m_pushList;
    for (MulticastPartner* partner : list) {
        if (fragment->seq < partner->lowMark || partner->held.contains(fragment->seq) ||
            partner->partnerPushMask.empty())
            continue;
        const uint64_t bits = uint64_t(partner->partnerPushMask.size()) * 8;
        const uint64_t bit = fragment->seq % bits;
        if (!(partner->partnerPushMask[size_t(bit / 8)] & (1u << (bit % 8))))
            continue;
        sendFragment(partner, fragment);
        m_counters.pushedBytes += fragment->data.size();
        m_counters.pushedFragments++;
        if (++sent > m_pushLimit)
            break;
    }
}

void MulticastStream::sendFragment(MulticastPartner* partner, MulticastFragment* fragment) {
    if (!partner->controlIn || partner->closed)
        return;
    if (!partner->dataOut) {
        GroupManager* manager = m_group->getManager();
        partner->dataOut = manager->openGroupFlow(GroupManager::kCodeMulticastData, partner->controlIn, nullptr,
                                                  kPartnerCapacity, 1);
        if (!partner->dataOut)
            return;
        partner->dataOut->setReturnAssociation(partner->controlIn);
        partner->dataOut->setListener(manager);
        partner->dataOut->setKind(GroupManager::kMulticastData);
        partner->dataOut->setContext(partner);
        partner->dataOut->setRateWindow(kRateWindow);
    }
    std::string message(1, char(fragment->fragmentFlags));
    appendStreamVlu(&message, fragment->seq);
    if (fragment->fragmentFlags & kMore)
        appendStreamVlu(&message, fragment->count);
    message += fragment->data;
    MessageLimits limits;
    limits.sinceQueued = int32_t(1000 + partner->dataOut->getSmoothedRtt());
    partner->dataOut->write(message.data(), uint32_t(message.size()),
                            (fragment->fragmentFlags & kEndOfStream) ? nullptr : &limits);
}

void MulticastStream::onAvailability(MulticastPartner* partner, P2PRangeSet* set) {
    if (m_nextDeliver > 0)
        set->removeRange(0, m_nextDeliver - 1);
    if (set->isEmpty())
        return;
    start();
    // From the highest down; the window never lists more than 32768 below
    // the highest, so a wide offer is read no further.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    set->forEachRange(
        [](uint64_t start, uint64_t end, void* context) {
            static_cast<std::vector<std::pair<uint64_t, uint64_t>>*>(context)->push_back({start, end});
            return 1;
        },
        &ranges);
    std::vector<uint64_t> sequences;
    for (auto range = ranges.rbegin(); range != ranges.rend() && sequences.size() <= kMostListed; ++range)
        for (uint64_t seq = range->second; sequences.size() <= kMostListed; --seq) {
            sequences.push_back(seq);
            if (seq == range->first)
                break;
        }
    for (auto it = sequences.begin(); it != sequences.end(); ++it) {
        MulticastFragment* fragment = fragmentFor(*it, true);
        if (!fragment)
            break;
        m_highestSeen = std::max(m_highestSeen, *it);
        if (!m_origin && !m_fetchTimer.running() && fragment->seq >= m_nextDeliver && !fragment->hasData &&
            fragment->holders.empty())
            m_fetchTimer.start(m_group->getInstance(), m_fetchPeriod, onFetchTimer, this);
        if (partner)
            fragment->holders.insert(partner);
    }
    if (m_highestSeen > kMostListed && m_fragments.size() > kMostListed)
        trimTo(m_highestSeen - kMostListed);
}

void MulticastStream::onFetchTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_fetchTimer.fired();
    stream->runFetches(now);
}

void MulticastStream::runFetches(uint32_t now) {
    if (m_closed)
        return;
    retain(this);
    bool candidate = false;
    uint32_t next = now + m_fetchPeriod;
    std::vector<MulticastFragment*> due;
    for (auto it = m_fragments.lower_bound(m_nextDeliver); it != m_fragments.end(); ++it) {
        MulticastFragment* fragment = it->second;
        if (fragment->hasData || fragment->lost || fragment->requestedFrom)
            continue;
        const uint32_t dueAt = fragment->createdAt + m_fetchPeriod;
        if (int32_t(now - (dueAt - 20)) >= 0) {
            retain(fragment);
            due.push_back(fragment);
        } else if (!candidate || int32_t(dueAt - next) < 0) {
            candidate = true;
            next = int32_t(dueAt - (now + m_fetchPeriod)) < 0 ? dueAt : now + m_fetchPeriod;
        }
    }
    for (MulticastFragment* fragment : due) {
        if (!m_closed && fragment->stream == this) {
            fetch(fragment, now);
            // No partner held it yet: ask again soon while it may still
            // come in time.
            if (!fragment->requestedFrom && !fragment->lost && !fragment->hasData) {
                const uint32_t retry = now + std::min<uint32_t>(kFetchRetry, m_fetchPeriod);
                if (!candidate || int32_t(retry - next) < 0)
                    next = retry;
                candidate = true;
            }
        }
        release(fragment);
    }
    if (candidate && !m_closed)
        m_fetchTimer.startAt(m_group->getInstance(), next, onFetchTimer, this);
    release(this);
}

void MulticastStream::fetch(MulticastFragment* fragment, uint32_t now) {
    const uint32_t deadline = fragment->createdAt + m_windowDuration;
    if (int32_t(now - (deadline - m_fetchMargin)) < 0) {
        for (MulticastPartner* partner : m_fetchList) {
            const uint32_t rtt = partner->controlOut ? partner->controlOut->getSmoothedRtt() : kNoRtt;
            if (int32_t(now + rtt - deadline) >= 0 || !partner->held.contains(fragment->seq))
                continue;
            std::string request(1, char(kRequest));
            appendStreamVlu(&request, fragment->seq);
            if (!writeControl(partner, request, int32_t(kRequestAbandon)))
                continue;
            moveToBack(&m_fetchList, partner);
            fragment->requestedFrom = partner;
            fragment->requestTimer.start(m_group->getInstance(),
                                         1000 + 2 * partner->controlOut->getRetransmitTimeout(), onRequestTimer,
                                         fragment);
            return;
        }
        return;
    }
    // Too late for the partners. With a fetch margin another source (a
    // far end pushing the stream) is asked for it instead.
    fragment->lost = true;
    if (m_active && m_fetchMargin != 0 && m_context)
        m_group->getDelegate()->onStreamFragmentLost(m_group, m_context, fragment->seq);
}

void MulticastStream::onRequestTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* fragment = static_cast<MulticastFragment*>(context);
    fragment->requestTimer.fired();
    MulticastStream* stream = fragment->stream;
    MulticastPartner* partner = fragment->requestedFrom;
    fragment->requestedFrom = nullptr;
    if (partner)
        moveToBack(&stream->m_fetchList, partner);
    if (fragment->seq >= stream->m_nextDeliver)
        stream->fetch(fragment, now);
}

void MulticastStream::onAvailabilityTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_availabilityTimer.fired();
    stream->runAvailability();
}

void MulticastStream::sendAvailability(MulticastPartner* partner) {
    if (!partner->controlOut || partner->closed)
        return;
    P2PRangeSet held;
    held.addSet(&m_held);
    if (partner->lowMark > 0)
        held.removeRange(0, partner->lowMark);
    std::string message(1, char(kAvailability));
    const uint64_t highest = held.isEmpty() ? 0 : held.highest();
    appendStreamVlu(&message, highest);
    if (highest > 1) {
        const uint64_t span = std::min<uint64_t>(kMostAvailabilityBits, highest - 1);
        std::string bits(size_t((span + 7) / 8), '\0');
        uint64_t used = 0;
        struct Marking {
            std::string* bits;
            uint64_t* used;
            uint64_t highest, span;
        } marking{&bits, &used, highest, span};
        // Bit i stands for highest - 1 - i: walk the held ranges below H.
        held.forEachRange(
            [](uint64_t start, uint64_t end, void* context) {
                auto* m = static_cast<Marking*>(context);
                const uint64_t low = m->highest - m->span;
                if (end < low)
                    return 1;
                for (uint64_t seq = std::max(start, low); seq <= end && seq < m->highest; ++seq) {
                    const uint64_t i = m->highest - 1 - seq;
                    (*m->bits)[size_t(i / 8)] = char(uint8_t((*m->bits)[size_t(i / 8)]) | (1u << (i % 8)));
                    *m->used = std::max(*m->used, i / 8 + 1);
                }
                return 1;
            },
            &marking);
        bits.resize(size_t(used));
        message += bits;
    }
    if (writeControl(partner, message))
        partner->lastVersionSent = m_version;
}

void MulticastStream::runAvailability() {
    if (m_closed || m_held.isEmpty())
        return;
    const std::vector<MulticastPartner*> list = m_availabilityList;
    for (MulticastPartner* partner : list) {
        if (partner->lastVersionSent >= m_version || !partner->controlOut || partner->closed)
            continue;
        sendAvailability(partner);
        if (!m_availabilityToAll) {
            moveToBack(&m_availabilityList, partner);
            m_availabilityTimer.start(m_group->getInstance(), m_availabilityPeriod, onAvailabilityTimer, this);
            return;
        }
    }
}

void MulticastStream::onPushMaskTimer(P2PCallbackTimer*, uint32_t, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_pushMaskTimer.fired();
    const bool changed = stream->m_availabilityChanged;
    stream->runPushMask();
    if (stream->m_closed)
        return;
    const uint32_t delay =
        changed ? kPushMaskPeriod + stream->m_group->getManager()->randomUint() % 100 : kPushMaskPeriod;
    stream->m_pushMaskTimer.start(stream->m_group->getInstance(), delay, onPushMaskTimer, stream);
}

void MulticastStream::runPushMask() {
    if (!m_availabilityChanged)
        return;
    const std::vector<MulticastPartner*> list = m_pushMaskList;
    for (MulticastPartner* partner : list) {
        const uint8_t bit = uint8_t(1u << (m_pushMaskBit % 8));
        if (!partner->controlOut || (partner->ourPushMask & bit))
            continue;
        partner->ourPushMask |= bit;
        writeControl(partner, std::string(1, char(kPushMask)) + std::string(1, char(partner->ourPushMask)));
        m_availabilityChanged = false;
        moveToBack(&m_pushMaskList, partner);
        m_pushMaskBit++;
        return;
    }
}

void MulticastStream::onWindowTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_windowTimer.fired();
    stream->runWindow(now);
}

void MulticastStream::runWindow(uint32_t now) {
    if (m_closed)
        return;
    retain(this);
    const MulticastFragment* oldest = nullptr;
    bool advanced = false;
    for (auto it = m_fragments.rbegin(); it != m_fragments.rend(); ++it) {
        const MulticastFragment* fragment = it->second;
        if (!fragment->hasData)
            continue;
        if (int32_t(now - (fragment->createdAt + m_windowDuration)) >= 0) {
            advanceDelivery(fragment->seq);
            advanced = true;
            break;
        }
        oldest = fragment;
    }
    if (!m_closed) {
        uint32_t due = now + m_windowDuration;
        if (!advanced && oldest)
            due = oldest->createdAt + m_windowDuration;
        if (advanced || oldest)
            m_windowTimer.startAt(m_group->getInstance(), due, onWindowTimer, this);
    }
    release(this);
}

void MulticastStream::advanceDelivery(uint64_t seq) {
    deliver(nullptr);
    while (m_nextDeliver < seq && !m_closed) {
        m_nextDeliver++;
        if (!fragmentAt(m_nextDeliver)) {
            // Over a gap at once, not number by number.
            auto next = m_fragments.lower_bound(m_nextDeliver);
            m_nextDeliver = next == m_fragments.end() ? seq : std::min(seq, next->first);
        }
        deliver(nullptr);
    }
}

void MulticastStream::onRelayTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* stream = static_cast<MulticastStream*>(context);
    stream->m_relayTimer.fired();
    stream->runRelay(now);
}

void MulticastStream::runRelay(uint32_t now) {
    if (m_closed)
        return;
    const uint32_t keep = m_windowDuration + m_relayMargin;
    const MulticastFragment* oldest = nullptr;
    for (auto it = m_fragments.rbegin(); it != m_fragments.rend(); ++it) {
        const MulticastFragment* fragment = it->second;
        if (!fragment->hasData || fragment->seq >= m_nextDeliver || (fragment->fragmentFlags & kEndOfStream))
            continue;
        if (int32_t(now - (fragment->createdAt + keep)) >= 0) {
            trimTo(fragment->seq);
            oldest = nullptr;
            break;
        }
        oldest = fragment;
    }
    if (oldest)
        m_relayTimer.startAt(m_group->getInstance(), oldest->createdAt + keep, onRelayTimer, this);
    else if (!m_fragments.empty())
        m_relayTimer.start(m_group->getInstance(), keep, onRelayTimer, this);
}

void MulticastStream::trimTo(uint64_t seq) {
    uint64_t lastRemoved = 0;
    bool removed = false;
    while (!m_fragments.empty() && m_fragments.begin()->first <= seq) {
        MulticastFragment* fragment = m_fragments.begin()->second;
        lastRemoved = fragment->seq;
        removed = true;
        m_fragments.erase(m_fragments.begin());
        m_held.removeValue(fragment->seq);
        fragment->requestTimer.cancel();
        release(fragment);
    }
    m_lowestRetained = std::max(removed ? lastRemoved + 1 : m_lowestRetained, seq);
    m_nextDeliver = std::max(m_nextDeliver, m_lowestRetained);
}
