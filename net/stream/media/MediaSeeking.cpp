// Seeks of FLV and MP4 files: to a key frame at or before the target.
#include "net/stream/MediaByteStream.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/MediaProducer.h"

namespace {

constexpr int kSeekVersion = 8;

}  // namespace

void MediaProducer::seekFlv() {
    const std::vector<FlvIndexEntry>& index = flvIndex;
    const bool exact = contentVersion >= kSeekVersion;
    const bool indexed = !index.empty() && seekTime <= index.back().time;
    if (indexed) {
        size_t k = backOverEqualTimes(findIndexAtOrBefore(index, seekTime));
        if (videoSeen) {
            while (k < index.size() && index[k].keyframe == 0)
                ++k;
        }
        if (k < index.size()) {
            landOnFlvEntry(k);
            return;
        }
    }
    // Not indexed yet: read on by one tag; the worker indexes it and seeks
    // again next round.
    stream->acquire(1);
    uint8_t header[MediaMessage::kHeaderBytes];
    int64_t start = 0;
    int64_t streamSize = 0;
    const bool known = stream->tell(&start) != 0 && stream->size(&streamSize) != 0;
    bool readable = known && readInto(header, sizeof header);
    uint32_t size = 0;
    if (readable) {
        size = uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
        // The whole tag and its previous-tag size must have arrived.
        readable = streamSize - start >= int64_t(sizeof header) + size + 4;
    }
    if (!readable) {
        readError = false;
        stream->release(0);
        // The end of what is there. A target within it that no key frame
        // follows plays from the key frame before it: only a target past
        // what arrived is an invalid time.
        if (indexed) {
            size_t k = findIndexAtOrBefore(index, seekTime);
            while (videoSeen && k > 0 && index[k].keyframe == 0)
                --k;
            landOnFlvEntry(backOverEqualTimes(k));
            return;
        }
        if (exact) {
            // Reading stays where it stood.
            lastSeekableTime = 0;
            for (size_t i = index.size(); i-- > 0;)
                if (!videoSeen || index[i].keyframe != 0) {
                    lastSeekableTime = index[i].time;
                    break;
                }
            seekInvalid = true;
            if (totalLength > 0 && streamSize >= totalLength)
                endReached = true;
        }
        return;
    }
    lastEmittedTime = uint32_t(header[7]) << 24 | uint32_t(header[4]) << 16 | uint32_t(header[5]) << 8 | header[6];
    tagPosition = start;
    uint8_t first[2] = {};
    const uint32_t peeked = size >= 2 ? 2 : size;
    readInto(first, peeked);
    configKind = 0;
    keyframe = false;
    if (header[0] == MediaMessage::kTypeVideo && peeked >= 1) {
        keyframe = first[0] >> 4 == 1;
        if (peeked == 2 && (first[0] & 15) == 7 && first[1] == 0)
            configKind = 6;
        videoSeen = true;
    } else if (header[0] == MediaMessage::kTypeAudio && peeked == 2 && (first[0] & 0xF0) == 0xA0 && first[1] == 0) {
        configKind = 9;
    }
    int64_t at = 0;
    const int64_t next = start + int64_t(sizeof header) + size + 4;
    if (stream->seek(next, MediaByteStream::kFromStart, &at) == 0 || at != next)
        seekInvalid = true;
    if (totalLength > 0 && at >= totalLength)
        endReached = true;
    stream->release(1);
    workDone = false;
    if (contentVersion == kSeekVersion)
        seekDone = true;
}

size_t MediaProducer::backOverEqualTimes(size_t k) const {
    // From version 8 a seek takes every tag of its key frame's time.
    if (contentVersion >= kSeekVersion)
        while (k > 0 && flvIndex[k - 1].time == flvIndex[k].time)
            --k;
    return k;
}

void MediaProducer::landOnFlvEntry(size_t k) {
    k = backOverEqualTimes(k);
    position = k;
    m_flvEndFound = false;
    stream->acquire(1);
    int64_t at = 0;
    const bool moved = stream->seek(int64_t(flvIndex[k].offset), MediaByteStream::kFromStart, &at) != 0;
    stream->release(moved ? 1 : 0);
    seekRequested = false;
    if (contentVersion >= kSeekVersion)
        seekDone = true;
    resendConfigs = true;
    // Production goes on from there at once: nothing else wakes the worker
    // while the buffer the seek emptied waits for it.
    workDone = false;
}

void MediaProducer::seekMp4() {
    completeMp4Index();
    const std::vector<Mp4IndexEntry>& index = mp4Index;
    if (index.empty())
        return;
    if (seekTime > index.back().time) {
        endReached = true;
        seekInvalid = true;
        return;
    }
    size_t k = findIndexAtOrBefore(index, seekTime);
    auto backOverEqualTimes = [&] {
        while (k > 0 && index[k - 1].time == index[k].time)
            --k;
    };
    backOverEqualTimes();
    if (videoSeen) {
        while (k > 0 && index[k].frameType != 1)
            --k;
        backOverEqualTimes();
    }
    position = k;
    // A seek to the start sends the metadata again.
    m_startMessagesSent = false;
    stream->acquire(1);
    int64_t at = 0;
    if (stream->seek(int64_t(index[k].offset), MediaByteStream::kFromStart, &at) != 0)
        seekDone = true;
    else
        seekInvalid = true;
    stream->release(1);
    resendConfigs = true;
    seekRequested = false;
    workDone = false;
    pendingTextImage.clear();
    if (parser->hasTextTrack || parser->hasImageTrack) {
        std::vector<bool> seen(parser->tracks.size(), false);
        // The entry landed on is produced anyway: its track needs nothing
        // older.
        if ((index[k].kind == kMp4KindText || index[k].kind == kMp4KindImage) && index[k].track < seen.size())
            seen[index[k].track] = true;
        for (size_t i = k; i-- > 0;) {
            const Mp4IndexEntry& entry = index[i];
            if ((entry.kind == kMp4KindText || entry.kind == kMp4KindImage) && entry.track < seen.size() &&
                !seen[entry.track]) {
                seen[entry.track] = true;
                pendingTextImage.push_back(i);
            }
        }
    }
}
