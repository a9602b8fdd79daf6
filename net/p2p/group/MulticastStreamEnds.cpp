#include "net/p2p/group/MulticastStreamEnds.h"

#include "net/p2p/group/Group.h"
#include "net/p2p/rtmfp/RtmfpInstance.h"
#include "net/p2p/session/P2POptionList.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint8_t kDescriptionMarker = 0x21;
constexpr uint32_t kIdleCheck = 1000;

}  // namespace

LocalMulticastStream::LocalMulticastStream(Group* group, const std::string& key, const std::string& name)
    : MulticastStream(group, key, true) {
    setName(name);
    setPushNeighborLimit(4);
}

LocalMulticastStream::~LocalMulticastStream() {
    m_keepaliveTimer.cancel();
}

void LocalMulticastStream::finishDescription() {
    std::string description(1, char(kDescriptionMarker));
    if (!name().empty()) {
        uint8_t length[10];
        description.append(reinterpret_cast<const char*>(length), size_t(vluWrite(name().size() + 1, length)));
        description.push_back('\0');
        description.append(name());
    }
    appendStreamOptions(&description);
    setDescription(description);
}

bool LocalMulticastStream::addFragment(uint8_t flags, uint32_t toCome, const uint8_t* bytes, uint32_t length) {
    const uint64_t seq = m_nextSeq++;
    return onFragment(nullptr, flags, seq, toCome, bytes, length) >= 0;
}

bool LocalMulticastStream::publish(const uint8_t* bytes, uint32_t length) {
    if (!m_open || isClosed() || (!bytes && length))
        return false;
    const uint32_t n = std::max<uint32_t>(1, uint32_t((uint64_t(length) + kFragmentSize - 1) / kFragmentSize));
    const uint32_t q = length / n;
    const uint32_t r = length % n;
    uint32_t sum = 0;
    uint32_t offset = 0;
    for (uint32_t toCome = n; toCome-- > 0;) {
        const uint32_t remaining = length - offset;
        uint32_t size = remaining;
        if (remaining > kFragmentSize) {
            size = q;
            sum += r;
            if (sum > n) {
                sum -= n;
                ++size;
            }
        }
        uint8_t flags = 0;
        if (offset == 0)
            flags |= kFirst;
        if (toCome > 0)
            flags |= kMore;
        if (!addFragment(flags, toCome, bytes ? bytes + offset : nullptr, size))
            return false;
        offset += size;
    }
    m_published = true;
    m_lastFragmentAt = now();
    if (m_keepaliveInterval && !m_keepaliveTimer.running())
        m_keepaliveTimer.start(group()->getInstance(), m_keepaliveInterval, onKeepaliveTimer, this);
    return true;
}

void LocalMulticastStream::onKeepaliveTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* stream = static_cast<LocalMulticastStream*>(context);
    stream->m_keepaliveTimer.fired();
    if (!stream->m_open || stream->isClosed() || !stream->m_keepaliveInterval)
        return;
    const uint32_t since = now - stream->m_lastFragmentAt;
    if (since < stream->m_keepaliveInterval) {
        stream->m_keepaliveTimer.start(stream->group()->getInstance(), stream->m_keepaliveInterval - since,
                                       onKeepaliveTimer, stream);
        return;
    }
    stream->addFragment(stream->m_keepaliveFlag ? uint8_t(kFirst | kKeepalive) : uint8_t(kFirst), 0, nullptr, 0);
    stream->m_lastFragmentAt = now;
    stream->m_keepaliveTimer.start(stream->group()->getInstance(), stream->m_keepaliveInterval, onKeepaliveTimer,
                                   stream);
}

void LocalMulticastStream::setKeepalive(uint32_t interval, bool flag) {
    m_keepaliveInterval = interval;
    m_keepaliveFlag = flag;
    if (m_keepaliveTimer.running()) {
        if (interval)
            m_keepaliveTimer.start(group()->getInstance(), 0, onKeepaliveTimer, this);
        else
            m_keepaliveTimer.cancel();
    } else if (interval && m_published) {
        m_keepaliveTimer.start(group()->getInstance(), interval, onKeepaliveTimer, this);
    }
}

void LocalMulticastStream::close() {
    m_keepaliveTimer.cancel();
    if (!m_open)
        return;
    addFragment(uint8_t(kFirst | kEndOfStream), 0, nullptr, 0);
    m_open = false;
    closeLater();
}

void LocalMulticastStream::onAvailability(MulticastPartner* partner, P2PRangeSet* set) {
    if (set->isEmpty() || set->highest() < m_nextSeq) {
        MulticastStream::onAvailability(partner, set);
        return;
    }
    // The partner claims numbers this publisher has not made.
    if (partner)
        clearPushMask(partner);
}

void LocalMulticastStream::deliver(MulticastFragment* fragment) {
    if (fragment)
        setNextToDeliver(fragment->seq);
}

RemoteMulticastStream::RemoteMulticastStream(Group* group, const std::string& key)
    : MulticastStream(group, key, false) {
    m_lastRefresh = now();
}

RemoteMulticastStream::~RemoteMulticastStream() {
    m_idleTimer.cancel();
}

RemoteMulticastStream* RemoteMulticastStream::fromDescription(Group* group, const uint8_t* bytes, uint32_t length) {
    if (!length || bytes[0] != kDescriptionMarker)
        return nullptr;
    P2POptionReader reader(bytes + 1, length - 1);
    P2POption option;
    std::string key;
    bool push = false, toAll = false;
    uint64_t window = 8000, idle = 120000, availability = 100, fetch = 2500;
    bool haveKey = false;
    std::string name;
    bool haveName = false;
    for (;;) {
        const int read = reader.next(&option);
        if (read < 0)
            return nullptr;
        if (read == 0)
            break;
        if (option.marker)
            continue;
        auto number = [&](uint64_t* out) {
            return vluRead(option.value, out, option.value + option.length) == int(option.length) &&
                   option.length > 0;
        };
        switch (option.type) {
        case 0:
            // The publisher's credential: here the stream's name, which the
            // players of a group ask for.
            if (haveName || option.length == 0)
                return nullptr;
            name.assign(reinterpret_cast<const char*>(option.value), option.length);
            haveName = true;
            break;
        case 1:
            if (haveKey)
                return nullptr;
            key.assign(reinterpret_cast<const char*>(option.value), option.length);
            haveKey = true;
            break;
        case 2:
            push = true;
            break;
        case 3:
            if (!number(&window))
                return nullptr;
            break;
        case 4:
            if (!number(&idle))
                return nullptr;
            break;
        case 5:
            if (!number(&availability))
                return nullptr;
            break;
        case 6:
            toAll = true;
            break;
        case 7:
            if (!number(&fetch))
                return nullptr;
            break;
        default:
            break;
        }
    }
    if (!haveKey)
        return nullptr;
    auto* stream = new RemoteMulticastStream(group, key);
    stream->setDescription(std::string(reinterpret_cast<const char*>(bytes), length));
    stream->setName(name);
    stream->setPushNeighborLimit(push ? 4 : 0);
    stream->setAvailabilityToAll(toAll);
    stream->setWindowDuration(uint32_t(std::min<uint64_t>(window, UINT32_MAX)));
    stream->setIdleTimeout(uint32_t(std::min<uint64_t>(idle, kLongestIdle)));
    stream->setAvailabilityUpdatePeriod(uint32_t(std::min<uint64_t>(availability, UINT32_MAX)));
    stream->setFetchPeriod(uint32_t(std::min<uint64_t>(fetch, UINT32_MAX)));
    return stream;
}

bool RemoteMulticastStream::play(void* listener, int parameter) {
    if (!(m_flags & kNotYetPlayed))
        return false;
    m_playing = true;
    m_listener = listener;
    m_playParameter = parameter;
    m_flags &= uint8_t(~kNotYetPlayed);
    return true;
}

int64_t RemoteMulticastStream::readFragment(const uint8_t* bytes, uint32_t length) {
    if (!m_playing || !length)
        return -1;
    const uint8_t* end = bytes + length;
    uint64_t seq = 0;
    int read = vluRead(bytes + 1, &seq, end);
    if (!read)
        return -1;
    const uint8_t* at = bytes + 1 + read;
    uint64_t count = 0;
    if (bytes[0] & kMore) {
        read = vluRead(at, &count, end);
        if (!read || count > UINT32_MAX)
            return -1;
        at += read;
    }
    return onFragment(nullptr, bytes[0], seq, uint32_t(count), at, uint32_t(end - at));
}

void RemoteMulticastStream::offerRange(uint64_t first, uint64_t last) {
    if (!m_playing || first > last)
        return;
    P2PRangeSet set;
    set.addRange(first, last);
    onAvailability(nullptr, &set);
}

void RemoteMulticastStream::unpublish() {
    m_ended = true;
    m_playing = false;
    m_flags &= uint8_t(~kNotYetPlayed);
    closePartners();
    closeLater();
}

void RemoteMulticastStream::startIdleTimer() {
    if (!m_idleTimer.running() && !isClosed())
        m_idleTimer.start(group()->getInstance(), kIdleCheck, onIdleTimer, this);
}

void RemoteMulticastStream::setLifetime(uint32_t ms) {
    setIdleTimeout(ms);
    m_expires = ms != 0;
    if (m_idleTimer.running())
        m_idleTimer.start(group()->getInstance(), 0, onIdleTimer, this);
}

void RemoteMulticastStream::onIdleTimer(P2PCallbackTimer*, uint32_t now, void* context) {
    auto* stream = static_cast<RemoteMulticastStream*>(context);
    stream->m_idleTimer.fired();
    if (stream->isClosed())
        return;
    const uint32_t refreshed = std::max<int32_t>(0, int32_t(stream->lastReceive() - stream->m_lastRefresh)) > 0
                                   ? stream->lastReceive()
                                   : stream->m_lastRefresh;
    if (!stream->m_ended && stream->m_expires && int32_t(now - (refreshed + stream->idleTimeout())) >= 0) {
        retain(stream);
        stream->end();
        stream->closeLater();
        release(stream);
        return;
    }
    stream->m_idleTimer.start(stream->group()->getInstance(), kIdleCheck, onIdleTimer, stream);
}

void RemoteMulticastStream::end() {
    if (m_ended)
        return;
    m_ended = true;
    m_playing = false;
    group()->getDelegate()->onStreamUnpublished(group(), m_listener);
}

void RemoteMulticastStream::onAvailability(MulticastPartner* partner, P2PRangeSet* set) {
    if (!(m_flags & kWindowFixed) && !set->isEmpty()) {
        const uint64_t highest = set->highest();
        setNextToDeliver(std::max(nextToDeliver(), highest));
        m_flags |= kWindowFixed;
    }
    MulticastStream::onAvailability(partner, set);
}

bool RemoteMulticastStream::completeMessage(uint64_t seq, uint64_t* first, uint64_t* last) const {
    const auto& fragments = this->fragments();
    auto at = fragments.find(seq);
    if (at == fragments.end() || !at->second->hasData)
        return false;
    // Back over present fragments to the message's first.
    auto back = at;
    for (;;) {
        if (back->second->fragmentFlags & kFirst)
            break;
        if (back == fragments.begin())
            return false;
        auto previous = std::prev(back);
        if (previous->first + 1 != back->first || !previous->second->hasData)
            return false;
        back = previous;
    }
    auto forward = at;
    for (;;) {
        if (forward->second->count == 0)
            break;
        auto next = std::next(forward);
        if (next == fragments.end() || next->first != forward->first + 1 || !next->second->hasData)
            return false;
        forward = next;
    }
    *first = back->first;
    *last = forward->first;
    return true;
}

void RemoteMulticastStream::deliverMessage(uint64_t first, uint64_t last) {
    std::string bytes;
    bool endMark = false;
    const MulticastFragment* head = fragments().at(first);
    const bool keepalive = head->fragmentFlags & kKeepalive;
    for (uint64_t seq = first;; ++seq) {
        const MulticastFragment* fragment = fragments().at(seq);
        bytes += fragment->data;
        endMark = endMark || (fragment->fragmentFlags & kEndOfStream);
        if (seq == last)
            break;
    }
    if (m_flags & kDeliveredValid) {
        m_deliveredLast = std::max(m_deliveredLast, last);
    } else {
        m_deliveredFirst = first;
        m_deliveredLast = last;
        m_flags |= kDeliveredValid;
    }
    m_deliveredCount += last - first + 1;
    if (!keepalive && !(endMark && bytes.empty()))
        group()->getDelegate()->onStreamMessage(group(), m_listener, first, uint32_t(last - first + 1),
                                                reinterpret_cast<const uint8_t*>(bytes.data()),
                                                uint32_t(bytes.size()));
    if (endMark)
        end();
}

void RemoteMulticastStream::deliver(MulticastFragment* fragment) {
    if (!m_playing || m_ended)
        return;
    retain(this);
    if (!(m_flags & kWindowFixed) && !fragments().empty()) {
        setNextToDeliver(std::max(nextToDeliver(), fragments().begin()->first));
        m_flags |= kWindowFixed;
    }
    uint64_t first = 0, last = 0;
    if (m_playParameter == 1 && fragment && completeMessage(fragment->seq, &first, &last))
        deliverMessage(first, last);
    while (m_playing && !m_ended && !isClosed()) {
        const MulticastFragment* next = fragmentAt(nextToDeliver());
        if (!next || !next->hasData)
            break;
        if (next->fragmentFlags & kFirst) {
            if (!completeMessage(next->seq, &first, &last))
                break;
            if (m_playParameter == 0)
                deliverMessage(first, last);
            setNextToDeliver(last + 1);
            continue;
        }
        // Joined in the middle of a message: skip the rest of it.
        const uint64_t skip = uint64_t(next->count) + 1;
        setNextToDeliver(next->seq > UINT64_MAX - skip ? UINT64_MAX : next->seq + skip);
    }
    release(this);
}
