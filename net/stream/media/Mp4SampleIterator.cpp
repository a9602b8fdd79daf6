// Seek points, the message count and the iterator that hands out the samples
// of every track interleaved by decode time.
#include <algorithm>

#include "net/stream/media/Mp4FourCC.h"
#include "net/stream/media/Mp4Parser.h"

namespace {

int kindOfFormat(uint32_t format, bool* keyframeTracked) {
    *keyframeTracked = false;
    switch (format) {
        case fourCC("amf0"):
            return kMp4KindAmf0;
        case fourCC("amf3"):
            return kMp4KindAmf3;
        case fourCC("VP60"):
        case fourCC("VP61"):
        case fourCC("VP62"):
        case fourCC("VP6F"):
            *keyframeTracked = true;
            return kMp4KindVp6;
        case fourCC("VP6A"):
            *keyframeTracked = true;
            return kMp4KindVp6Alpha;
        case fourCC("avc1"):
        case fourCC("H264"):
        case fourCC("h264"):
            *keyframeTracked = true;
            return kMp4KindAvc;
        case fourCC(".mp3"):
            return kMp4KindMp3;
        case fourCC("mp4a"):
            return kMp4KindAac;
        case fourCC("text"):
        case fourCC("tx3g"):
            return kMp4KindText;
        case fourCC("jpeg"):
        case fourCC("png "):
        case fourCC("gif "):
            *keyframeTracked = true;
            return kMp4KindImage;
        default:
            return kMp4KindNone;
    }
}

// Track units to milliseconds, rounded to nearest (halves away from zero).
int64_t toMilliseconds(int64_t ticks, uint32_t timescale) {
    const int64_t half = timescale / 2;
    // 64-bit division where the product fits (every real file), 128-bit
    // beyond.
    constexpr int64_t kFits = (INT64_MAX - 0x80000000LL) / 1000;
    if (ticks > -kFits && ticks < kFits) {
        const int64_t scaled = ticks * 1000;
        return (scaled >= 0 ? scaled + half : scaled - half) / int64_t(timescale);
    }
    const __int128 scaled = __int128(ticks) * 1000;
    return int64_t((scaled >= 0 ? scaled + half : scaled - half) / timescale);
}

bool hasSamplesLeft(const Mp4Track& track) {
    return track.chunkIndex < track.chunkCount() || track.sampleInChunk != 0;
}

}  // namespace

uint32_t Mp4Parser::clampSize(uint64_t size) const {
    const uint64_t most = totalLength > 0 ? uint64_t(totalLength) : kMostMessages;
    return uint32_t(std::min<uint64_t>({size, most, 0xFFFFFFFFu}));
}

void Mp4Parser::buildSeekPoints() {
    totalMessages = 0;
    for (Mp4Track& track : tracks) {
        if (totalMessages >= kMostMessages)
            break;
        if (track.counts())
            countTrackMessages(track);
    }
    if (hasAvc)
        totalMessages += 2;
    if (audioCodec == kAudioAac)
        totalMessages += 1;
}

void Mp4Parser::countTrackMessages(Mp4Track& track) {
    const std::vector<Mp4ChunkMapEntry>& map = track.chunkMap;
    size_t mapIndex = 0;
    uint64_t perChunk = 0;
    uint64_t samples = 0;
    uint64_t decodeTime = 0;
    size_t timeIndex = 0;
    uint32_t timeUsed = 0;
    size_t syncIndex = 0;
    for (uint32_t chunk = 0; chunk < track.chunkCount(); ++chunk) {
        while (mapIndex + 1 < map.size() && map[mapIndex].firstChunk == map[mapIndex + 1].firstChunk)
            ++mapIndex;
        if (mapIndex < map.size() && chunk == map[mapIndex].firstChunk) {
            perChunk = map[mapIndex].samplesPerChunk;
            ++mapIndex;
        }
        // A track yields no more samples than its size table holds.
        const uint64_t inChunk = std::min<uint64_t>(perChunk, track.sampleCount - samples);
        if (!track.hasSyncSamples) {
            samples += inChunk;
            totalMessages += inChunk;
        } else {
            uint64_t offset = track.chunkOffsets[chunk];
            for (uint64_t i = 0; i < inChunk && totalMessages < kMostMessages; ++i) {
                const uint32_t number = uint32_t(samples + 1);
                if (syncIndex < track.syncSamples.size() && track.syncSamples[syncIndex].sampleNumber == number) {
                    track.syncSamples[syncIndex].decodeTime = decodeTime;
                    track.syncSamples[syncIndex].fileOffset = offset;
                    ++syncIndex;
                }
                offset += track.constantSize ? track.sampleSizes[0] : track.sampleSizes[samples];
                uint32_t delta = 0;
                if (track.decodeTimes.size() == 1) {
                    delta = uint32_t(track.decodeTimes[0].value);
                } else {
                    while (timeIndex < track.decodeTimes.size() && timeUsed >= track.decodeTimes[timeIndex].sampleCount) {
                        ++timeIndex;
                        timeUsed = 0;
                    }
                    if (timeIndex < track.decodeTimes.size()) {
                        delta = uint32_t(track.decodeTimes[timeIndex].value);
                        ++timeUsed;
                    }
                }
                decodeTime += delta;
                ++samples;
                ++totalMessages;
            }
        }
        if (samples >= track.sampleCount || totalMessages >= kMostMessages)
            return;
    }
}

int Mp4Parser::chooseTrack() const {
    int chosen = -1;
    for (int i = 0; i < int(tracks.size()); ++i) {
        const Mp4Track& track = tracks[i];
        if (!track.counts() || !hasSamplesLeft(track))
            continue;
        if (chosen < 0) {
            chosen = i;
            continue;
        }
        // decodeTime / timescale compared without division; equal times keep
        // the lower track.
        const Mp4Track& best = tracks[chosen];
        if (static_cast<unsigned __int128>(track.decodeTime) * best.timescale <
            static_cast<unsigned __int128>(best.decodeTime) * track.timescale)
            chosen = i;
    }
    return chosen;
}

void Mp4Parser::closeTrack(Mp4Track& track) {
    track.chunkIndex = track.chunkCount();
    track.sampleInChunk = 0;
}

int Mp4Parser::endOfSequence(Mp4SampleRecord* record) {
    if (!hasAvc)
        return 0;
    for (int i = 0; i < int(tracks.size()); ++i) {
        Mp4Track& track = tracks[i];
        if (!track.counts() || !track.hasVisualEntry || track.chunkIndex != track.chunkCount() ||
            track.sampleInChunk != 0)
            continue;
        *record = Mp4SampleRecord();
        record->kind = kMp4KindAvcEnd;
        record->time = uint32_t(toMilliseconds(int64_t(track.decodeTime), track.timescale));
        record->frameType = 1;
        record->track = uint8_t(i);
        // Only once.
        track.chunkIndex = track.chunkCount() + 1;
        return 1;
    }
    return 0;
}

int Mp4Parser::nextSample(Mp4SampleRecord* record) {
    for (;;) {
        const int trackIndex = chooseTrack();
        if (trackIndex < 0)
            return endOfSequence(record);
        Mp4Track& track = tracks[trackIndex];
        if (track.sampleInChunk == 0) {
            const std::vector<Mp4ChunkMapEntry>& map = track.chunkMap;
            while (track.chunkMapIndex + 1 < map.size() &&
                   map[track.chunkMapIndex].firstChunk == map[track.chunkMapIndex + 1].firstChunk)
                ++track.chunkMapIndex;
            track.sampleOffset = track.chunkOffsets[track.chunkIndex];
            if (track.chunkMapIndex < map.size() && track.chunkIndex == map[track.chunkMapIndex].firstChunk) {
                const Mp4ChunkMapEntry& entry = map[track.chunkMapIndex];
                track.samplesInChunk = entry.samplesPerChunk;
                const uint32_t index = entry.sampleDescriptionIndex;
                const Mp4SampleDescription* description =
                    index >= 1 && index <= track.descriptions.size() ? &track.descriptions[index - 1] : nullptr;
                const uint32_t format = description != nullptr ? description->format : 0;
                track.sampleKind = kindOfFormat(format, &track.keyframeTracked);
                const bool configured = format == fourCC("mp4a") || format == fourCC("avc1") ||
                                        format == fourCC("H264") || format == fourCC("h264");
                if (configured && int64_t(index) != track.lastDescriptionIndex) {
                    // The configuration goes first; the next call comes back
                    // to this chunk.
                    track.lastDescriptionIndex = index;
                    *record = Mp4SampleRecord();
                    record->kind = format == fourCC("mp4a") ? kMp4KindAacConfig : kMp4KindAvcConfig;
                    record->offset = description->configOffset;
                    record->size = clampSize(description->configLength);
                    record->time = uint32_t(toMilliseconds(int64_t(track.decodeTime), track.timescale));
                    record->frameType = record->kind == kMp4KindAacConfig ? 2 : 1;
                    record->track = uint8_t(trackIndex);
                    return 1;
                }
                track.lastDescriptionIndex = index;
                ++track.chunkMapIndex;
            }
            if (track.samplesInChunk == 0) {
                // A chunk the map gives no samples.
                ++track.chunkIndex;
                continue;
            }
        }

        uint32_t delta = 0;
        if (track.decodeTimes.size() == 1) {
            delta = uint32_t(track.decodeTimes[0].value);
        } else {
            while (track.decodeTimeIndex < track.decodeTimes.size() &&
                   track.decodeTimeUsed >= track.decodeTimes[track.decodeTimeIndex].sampleCount) {
                ++track.decodeTimeIndex;
                track.decodeTimeUsed = 0;
            }
            if (track.decodeTimeIndex >= track.decodeTimes.size()) {
                closeTrack(track);
                return endOfSequence(record);
            }
            delta = uint32_t(track.decodeTimes[track.decodeTimeIndex].value);
            ++track.decodeTimeUsed;
        }

        if (track.sampleIndex >= track.sampleCount) {
            closeTrack(track);
            return endOfSequence(record);
        }
        const uint32_t size = track.constantSize ? track.sampleSizes[0] : track.sampleSizes[track.sampleIndex];
        *record = Mp4SampleRecord();
        record->kind = track.sampleKind;
        record->offset = track.sampleOffset;
        record->size = clampSize(size);
        record->track = uint8_t(trackIndex);
        const int64_t time = toMilliseconds(int64_t(track.decodeTime), track.timescale);
        record->time = uint32_t(time);
        track.sampleOffset += size;

        if (!track.compositionOffsets.empty()) {
            while (track.compositionIndex < track.compositionOffsets.size() &&
                   track.compositionUsed >= track.compositionOffsets[track.compositionIndex].sampleCount) {
                ++track.compositionIndex;
                track.compositionUsed = 0;
            }
            if (track.compositionIndex >= track.compositionOffsets.size()) {
                closeTrack(track);
                return endOfSequence(record);
            }
            const int64_t offset = track.compositionOffsets[track.compositionIndex].value;
            ++track.compositionUsed;
            record->compositionOffset =
                int32_t(toMilliseconds(int64_t(track.decodeTime) + offset, track.timescale) - time);
        }

        if (track.hasSyncSamples) {
            if (track.syncIndex < track.syncSamples.size() &&
                track.syncSamples[track.syncIndex].sampleNumber == track.sampleIndex + 1) {
                record->frameType = track.keyframeTracked ? 1 : 2;
                ++track.syncIndex;
            }
        } else if (track.keyframeTracked && record->kind == kMp4KindAvc && !track.firstKeyframeGiven) {
            record->frameType = 1;
            track.firstKeyframeGiven = true;
        }

        track.decodeTime += delta;
        ++track.sampleIndex;
        if (++track.sampleInChunk >= track.samplesInChunk) {
            track.sampleInChunk = 0;
            ++track.chunkIndex;
        }
        if (record->kind != kMp4KindNone)
            return 1;
    }
}
