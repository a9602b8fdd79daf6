// The played part of a playback buffer: with in-buffer seek in effect, a
// copy of every message handed to the decoder stays in a history by media
// kind, trimmed to the back buffer time at video keyframes, so that a seek
// inside [oldest kept, newest queued] is served from memory with the codec
// configuration and metadata the decoder needs at the target put back.
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "net/stream/MediaMessage.h"
#include "net/stream/PlaybackBuffer.h"

namespace {

constexpr int kVideo = MediaMessage::kKindVideo;
constexpr int kAudio = MediaMessage::kKindAudio;
constexpr int kData = MediaMessage::kKindOther;
constexpr int kHistoryAvcCodec = 7;
constexpr int kHistoryAacFormat = 10;

int videoFrameType(const MediaMessage& message) {
    return message.length() > 0 ? message.data()[0] >> 4 : 0;
}
bool isAvcPacket(const MediaMessage& message, uint8_t packetType) {
    return message.mediaKind() == kVideo && message.codecId() == kHistoryAvcCodec && message.length() >= 2 &&
           message.data()[1] == packetType;
}
bool isAvcConfig(const MediaMessage& message) {
    return isAvcPacket(message, 0);
}
bool isVideoKeyframe(const MediaMessage& message) {
    return message.mediaKind() == kVideo && videoFrameType(message) == 1 && !isAvcConfig(message) &&
           !isAvcPacket(message, 2);
}
bool isVideoCommand(const MediaMessage& message) {
    return message.mediaKind() == kVideo && videoFrameType(message) == 5;
}
bool isAacConfig(const MediaMessage& message) {
    return message.mediaKind() == kAudio && message.codecId() == kHistoryAacFormat && message.length() >= 2 &&
           message.data()[1] == 0;
}
bool sameMessage(const MediaMessage& a, const MediaMessage& b) {
    return a.timestamp() == b.timestamp() && a.length() == b.length() &&
           std::memcmp(a.data(), b.data(), a.length()) == 0;
}
bool before(const MediaMessage& message, int64_t time, uint32_t span) {
    return int64_t(message.timestamp()) + span < time;
}

// A copy carrying `time`, to be replayed with its own time as override.
MediaMessage* replayCopy(const MediaMessage& original, uint32_t time) {
    MediaMessage* copy = original.clone(nullptr);
    copy->timestampOverride = int32_t(original.timestamp());
    copy->setTimestamp(time);
    return copy;
}

// Doubly linked lists of messages, by their ends.
struct List {
    MediaMessage*& head;
    MediaMessage*& tail;

    void append(MediaMessage* message) {
        message->next = nullptr;
        message->prev = tail;
        (tail != nullptr ? tail->next : head) = message;
        tail = message;
    }
    MediaMessage* popFront() {
        MediaMessage* first = head;
        if (first == nullptr)
            return nullptr;
        head = first->next;
        (head != nullptr ? head->prev : tail) = nullptr;
        first->next = first->prev = nullptr;
        return first;
    }
    void unlink(MediaMessage* message) {
        (message->prev != nullptr ? message->prev->next : head) = message->next;
        (message->next != nullptr ? message->next->prev : tail) = message->prev;
        message->next = message->prev = nullptr;
    }
    void insertBefore(MediaMessage* at, MediaMessage* message) {
        if (at == nullptr) {
            append(message);
            return;
        }
        message->prev = at->prev;
        message->next = at;
        (at->prev != nullptr ? at->prev->next : head) = message;
        at->prev = message;
    }
    // Everything of `from` in front of this list's head.
    void prependAll(List from) {
        if (from.head == nullptr)
            return;
        from.tail->next = head;
        (head != nullptr ? head->prev : tail) = from.tail;
        head = from.head;
        from.head = from.tail = nullptr;
    }
    void releaseAll() {
        while (MediaMessage* message = popFront())
            MediaMessage::release(message);
    }
};

}  // namespace

bool PlaybackBuffer::isOnMetaData(const MediaMessage& message) {
    const uint8_t* bytes = message.data();
    uint32_t length = message.length();
    if (message.type() == 15 && length > 0 && bytes[0] == 0) {
        bytes++;
        length--;
    }
    static constexpr char kName[] = "onMetaData";
    constexpr uint32_t kNameLength = sizeof kName - 1;
    if (length >= 3 + kNameLength && bytes[0] == 2)
        return (uint32_t(bytes[1]) << 8 | bytes[2]) == kNameLength && std::memcmp(bytes + 3, kName, kNameLength) == 0;
    if (length >= 5 + kNameLength && bytes[0] == 12)
        return (uint32_t(bytes[1]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 8 | bytes[4]) ==
                   kNameLength &&
               std::memcmp(bytes + 5, kName, kNameLength) == 0;
    return false;
}

void PlaybackBuffer::clearHistory() {
    for (int kind = 0; kind < kKinds; kind++)
        List{m_historyHeads[kind], m_historyTails[kind]}.releaseAll();
    MediaMessage::release(std::exchange(m_savedAvcConfig, nullptr));
    MediaMessage::release(std::exchange(m_savedMetaData, nullptr));
}

MediaMessage* PlaybackBuffer::historyHead(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return m_historyHeads[kind];
}

void PlaybackBuffer::keepCutVideo(MediaMessage* message) {
    if (isAvcConfig(*message))
        MediaMessage::release(std::exchange(m_savedAvcConfig, message));
    else
        MediaMessage::release(message);
}

void PlaybackBuffer::recordPlayed(const MediaMessage& message, uint32_t backBufferTime, int64_t playPosition) {
    CriticalSectionHolder hold(&m_lock);
    const int kind = message.mediaKind();
    if (kind != kAudio && kind != kVideo && kind != kData)
        return;
    if (isVideoCommand(message) && message.length() >= 2 && (message.data()[1] == 2 || message.data()[1] == 3))
        return;
    if ((isAvcConfig(message) || kind == kData) && message.timestampOverride != -1 &&
        uint32_t(message.timestampOverride) != message.timestamp())
        return;
    if (message.type() == MediaMessage::kTypeAudio && message.length() == 0 && message.timestampOverride != -1)
        return;
    List history{m_historyHeads[kind], m_historyTails[kind]};
    if (history.tail != nullptr && (message.timestamp() < history.tail->timestamp() || sameMessage(message, *history.tail)))
        return;
    List video{m_historyHeads[kVideo], m_historyTails[kVideo]};
    // Video that stopped is no history to seek in.
    if (video.tail != nullptr && before(*video.tail, message.timestamp(), backBufferTime))
        while (MediaMessage* cut = video.popFront())
            keepCutVideo(cut);
    MediaMessage* copy = message.clone(nullptr);
    copy->markers = uint8_t(message.markers & 3);
    if (message.timestampOverride != -1)
        copy->setTimestamp(uint32_t(message.timestampOverride));
    if (message.compositionOverride != -1 && message.codecId() == kHistoryAvcCodec && copy->length() >= 5) {
        const uint32_t composition = uint32_t(message.compositionOverride);
        copy->data()[2] = uint8_t(composition >> 16);
        copy->data()[3] = uint8_t(composition >> 8);
        copy->data()[4] = uint8_t(composition);
    }
    history.append(copy);

    const int64_t p = std::min<int64_t>(playPosition, message.timestamp());
    bool cut = false;
    uint32_t videoStart = 0;
    if (kind == kVideo && isVideoKeyframe(message)) {
        MediaMessage* start = nullptr;
        for (MediaMessage* at = video.head; at != nullptr; at = at->next)
            if (isVideoKeyframe(*at) && before(*at, p, backBufferTime))
                start = at;
        if (start != nullptr && start != video.head) {
            while (video.head != start)
                keepCutVideo(video.popFront());
            cut = true;
            videoStart = start->timestamp();
        }
    }
    const bool noVideo = video.head == nullptr;
    // Audio: what lies before the video kept, or without video what the
    // back buffer time passed; an AAC configuration stays in force.
    List audio{m_historyHeads[kAudio], m_historyTails[kAudio]};
    MediaMessage* heldConfig = nullptr;
    auto dropAudio = [&] {
        MediaMessage* dropped = audio.popFront();
        if (isAacConfig(*dropped))
            MediaMessage::release(std::exchange(heldConfig, dropped));
        else
            MediaMessage::release(dropped);
    };
    if (cut) {
        while (audio.head != nullptr && audio.head->timestamp() < videoStart)
            dropAudio();
    } else if (kind == kAudio && noVideo) {
        while (audio.head != nullptr && audio.head->next != nullptr && before(*audio.head->next, p, backBufferTime))
            dropAudio();
    }
    if (heldConfig != nullptr) {
        if (audio.head != nullptr && audio.head->codecId() == kHistoryAacFormat && !isAacConfig(*audio.head)) {
            heldConfig->setTimestamp(audio.head->timestamp());
            audio.insertBefore(audio.head, heldConfig);
        } else {
            MediaMessage::release(heldConfig);
        }
    }
    // Data likewise; the last metadata dropped is kept for a seek.
    List data{m_historyHeads[kData], m_historyTails[kData]};
    auto dropData = [&] {
        MediaMessage* dropped = data.popFront();
        if (isOnMetaData(*dropped))
            MediaMessage::release(std::exchange(m_savedMetaData, dropped));
        else
            MediaMessage::release(dropped);
    };
    if (cut) {
        while (data.head != nullptr && data.head->timestamp() < videoStart)
            dropData();
    } else if (kind == kAudio && noVideo) {
        while (data.head != nullptr && data.head->next != nullptr &&
               before(*data.head->next, message.timestamp(), backBufferTime))
            dropData();
    }
}

bool PlaybackBuffer::spanHolds(int kind, uint32_t time) {
    const MediaMessage* first = m_historyHeads[kind] != nullptr ? m_historyHeads[kind] : m_heads[kind];
    // What the decoder was handed ahead of the clock is history too.
    const MediaMessage* last = m_tails[kind] != nullptr ? m_tails[kind] : m_historyTails[kind];
    return first != nullptr && last != nullptr && time >= first->timestamp() && time <= last->timestamp();
}

bool PlaybackBuffer::seekInBuffer(uint32_t time, bool hasAudioTrack) {
    CriticalSectionHolder hold(&m_lock);
    if (!spanHolds(kVideo, time) && !spanHolds(kAudio, time))
        return false;
    // Video: from the last keyframe at or before the target (else the first
    // frame after it), its AVC configuration in front of it.
    {
        List queue{m_heads[kVideo], m_tails[kVideo]};
        List history{m_historyHeads[kVideo], m_historyTails[kVideo]};
        queue.prependAll(history);
        MediaMessage* config = nullptr;
        MediaMessage* keyConfig = nullptr;
        MediaMessage* key = nullptr;
        MediaMessage* at = queue.head;
        while (at != nullptr && at->timestamp() <= time) {
            MediaMessage* next = at->next;
            if (isAvcConfig(*at)) {
                config = at;
            } else if (isVideoKeyframe(*at)) {
                key = at;
                keyConfig = config;
            } else if (isVideoCommand(*at) && at->length() >= 2) {
                queue.unlink(at);
                MediaMessage::release(at);
            }
            at = next;
        }
        MediaMessage* start = key != nullptr ? key : at;
        if (start != nullptr) {
            const MediaMessage* header = key != nullptr ? keyConfig : config;
            if (header == nullptr)
                header = m_savedAvcConfig;
            if (header != nullptr && start->codecId() == kHistoryAvcCodec && start->prev != header) {
                MediaMessage* copy = replayCopy(*header, start->timestamp());
                copy->compositionOverride = 0;
                queue.insertBefore(start, copy);
                start = copy;
            }
        }
        while (queue.head != start)
            history.append(queue.popFront());
    }
    // Audio: from the target, its AAC configuration in front.
    {
        List queue{m_heads[kAudio], m_tails[kAudio]};
        List history{m_historyHeads[kAudio], m_historyTails[kAudio]};
        queue.prependAll(history);
        const MediaMessage* config = nullptr;
        MediaMessage* at = queue.head;
        for (; at != nullptr && at->timestamp() < time; at = at->next)
            if (isAacConfig(*at))
                config = at;
        MediaMessage* start = at;
        if (start != nullptr && config != nullptr) {
            MediaMessage* copy = replayCopy(*config, time);
            queue.insertBefore(start, copy);
            start = copy;
        }
        while (queue.head != start)
            history.append(queue.popFront());
        if (hasAudioTrack) {
            MediaMessage* empty = MediaMessage::create(0);
            empty->setType(MediaMessage::kTypeAudio);
            empty->setTimestamp(time);
            empty->timestampOverride = 0;
            if (queue.head != nullptr)
                empty->setStreamId(queue.head->streamId());
            queue.insertBefore(queue.head, empty);
        }
    }
    // Data: from the target, the metadata in force in front.
    {
        List queue{m_heads[kData], m_tails[kData]};
        List history{m_historyHeads[kData], m_historyTails[kData]};
        queue.prependAll(history);
        const MediaMessage* metaData = nullptr;
        MediaMessage* at = queue.head;
        for (; at != nullptr && at->timestamp() < time; at = at->next)
            if (isOnMetaData(*at))
                metaData = at;
        if (metaData == nullptr)
            metaData = m_savedMetaData;
        MediaMessage* start = at;
        if (metaData != nullptr) {
            MediaMessage* copy = replayCopy(*metaData, time);
            queue.insertBefore(start, copy);
            start = copy;
        }
        while (queue.head != start)
            history.append(queue.popFront());
    }
    return true;
}

namespace {

// When a frame shows: AVC frames carry their composition offset (24 bits,
// signed) after the packet type.
int64_t presentationTime(const MediaMessage& message) {
    int64_t time = message.timestamp();
    if (isAvcPacket(message, 1) && message.length() >= 5) {
        int32_t offset = int32_t(uint32_t(message.data()[2]) << 16 | uint32_t(message.data()[3]) << 8 | message.data()[4]);
        if (offset & 0x800000)
            offset -= 0x1000000;
        time += offset;
    }
    return time;
}

}  // namespace

int32_t PlaybackBuffer::stepTarget(int32_t frames, int64_t from, bool hasVideo) {
    CriticalSectionHolder hold(&m_lock);
    const int kind = hasVideo ? kVideo : kAudio;
    // The frames beyond `from` in the step's direction, in display order.
    std::vector<int64_t> times;
    for (const MediaMessage* list : {m_historyHeads[kind], m_heads[kind]})
        for (const MediaMessage* at = list; at != nullptr; at = at->next) {
            if (isAvcConfig(*at) || isAvcPacket(*at, 2))
                continue;
            const int64_t time = presentationTime(*at);
            if (frames > 0 ? time > from : time < from)
                times.push_back(time);
        }
    if (frames == 0 || times.size() < size_t(frames > 0 ? frames : -frames))
        return -1;
    if (frames > 0)
        std::sort(times.begin(), times.end());
    else
        std::sort(times.begin(), times.end(), std::greater<int64_t>());
    return int32_t(times[size_t(frames > 0 ? frames : -frames) - 1]);
}

double PlaybackBuffer::backBufferLength(int64_t playPosition) {
    CriticalSectionHolder hold(&m_lock);
    int64_t oldest = -1;
    int64_t newest = -1;
    for (int kind : {kAudio, kVideo}) {
        if (m_historyHeads[kind] == nullptr)
            continue;
        const int64_t head = m_historyHeads[kind]->timestamp();
        oldest = oldest == -1 ? head : std::min(oldest, head);
        newest = std::max<int64_t>(newest, m_historyTails[kind]->timestamp());
    }
    if (oldest == -1)
        return 0;
    const int64_t end = playPosition == -1 || playPosition < oldest ? newest : playPosition;
    if (oldest == end || oldest == 0xFFFFFFFF)
        return 1;
    return double(end - oldest);
}
