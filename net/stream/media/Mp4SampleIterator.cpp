// Seek points, the message count and the iterator that hands out the samples
// of every track interleaved by decode time.
#include <algorithm>
#include <cstdint>

#include "net/stream/media/MillisecondScale.h"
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

}  // namespace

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
    // The iterator's room, made here so that it allocates nothing.
    m_lookahead.clear();
    startIteration();
}

namespace {

// The decode time of a track's sample n, reached by whole stts entries: a
// seek point needs the time of its own sample only.
struct DecodeTimeCursor {
    explicit DecodeTimeCursor(const Mp4TimeTable& table) : times(table) {}

    uint64_t timeOf(uint64_t sample) {
        uint64_t left = sample - reached;
        reached = sample;
        if (times.size() == 1) {
            time += left * times.delta(0);
            return time;
        }
        // Whole entries first; past the entries every delta is 0.
        const size_t count = times.size();
        while (index < count) {
            const uint64_t rest = times.sampleCount(index) - used;
            if (left < rest) {
                time += left * times.delta(index);
                used += uint32_t(left);
                break;
            }
            time += rest * times.delta(index);
            left -= rest;
            ++index;
            used = 0;
        }
        return time;
    }

    const Mp4TimeTable& times;
    uint64_t reached = 0;
    uint64_t time = 0;
    size_t index = 0;
    uint32_t used = 0;
};

}  // namespace

void Mp4Parser::countTrackMessages(Mp4Track& track) {
    const Mp4ChunkMapTable& map = track.chunkMap;
    const uint32_t chunks = track.chunkCount();
    size_t mapIndex = 0;
    uint64_t perChunk = 0;
    uint64_t samples = 0;
    DecodeTimeCursor times(track.decodeTimes);
    size_t syncIndex = 0;
    // Sync samples match in order only: one below the samples already
    // counted is never reached, nor is any after it.
    bool syncStuck = false;
    uint64_t matched = 0;
    // The offset of a sample grows from its chunk's offset.
    uint32_t offsetChunk = 0xFFFFFFFFu;
    uint64_t offsetSample = 0;
    uint64_t offset = 0;
    // Whole runs of chunks that share their samples-per-chunk at a time.
    for (uint32_t chunk = 0; chunk < chunks;) {
        while (mapIndex + 1 < map.size() && map[mapIndex].firstChunk == map[mapIndex + 1].firstChunk)
            ++mapIndex;
        if (mapIndex < map.size() && chunk == map[mapIndex].firstChunk) {
            perChunk = map[mapIndex].samplesPerChunk;
            ++mapIndex;
        }
        size_t next = mapIndex;
        while (next + 1 < map.size() && map[next].firstChunk == map[next + 1].firstChunk)
            ++next;
        // An entry whose first chunk is already behind is never taken.
        uint32_t runEnd = chunks;
        if (next < map.size() && map[next].firstChunk > chunk && map[next].firstChunk < chunks)
            runEnd = map[next].firstChunk;
        const uint64_t runChunks = runEnd - chunk;
        // A track yields no more samples than its size table holds, the
        // file no more than the most messages; the count stops at the end
        // of the chunk that reaches either.
        const uint64_t left = track.sampleCount - samples;
        const uint64_t need = std::min<uint64_t>(left, kMostMessages - totalMessages);
        uint64_t chunksTaken = runChunks;
        bool ends = false;
        if (need == 0) {
            chunksTaken = 1;
            ends = true;
        } else if (perChunk != 0 && (need + perChunk - 1) / perChunk <= runChunks) {
            chunksTaken = (need + perChunk - 1) / perChunk;
            ends = true;
        }
        const uint64_t runSamples = std::min<uint64_t>(chunksTaken * perChunk, left);
        // Counted one by one, a sync-sample track stops at the most
        // messages within its chunk.
        const uint64_t counted = track.hasSyncSamples ? std::min(runSamples, need) : runSamples;
        if (track.hasSyncSamples && !syncStuck) {
            const uint64_t first = samples;
            const uint64_t last = samples + counted;  // one past
            while (syncIndex < track.syncSamples.size()) {
                Mp4SeekPoint& point = track.syncSamples[syncIndex];
                const uint64_t number = point.sampleNumber;
                if (number <= std::max(first, matched)) {
                    syncStuck = true;
                    break;
                }
                if (number > last)
                    break;
                const uint64_t sample = number - 1;
                const uint64_t inRun = sample - first;
                const uint32_t sampleChunk = chunk + uint32_t(inRun / perChunk);
                if (sampleChunk != offsetChunk) {
                    offsetChunk = sampleChunk;
                    offsetSample = first + inRun / perChunk * perChunk;
                    offset = track.chunkOffsets[sampleChunk];
                }
                if (track.constantSize) {
                    offset += (sample - offsetSample) * track.sampleSizes[0];
                } else {
                    for (uint64_t i = offsetSample; i < sample; ++i)
                        offset += track.sampleSizes[size_t(i)];
                }
                offsetSample = sample;
                point.decodeTime = times.timeOf(sample);
                point.fileOffset = offset;
                matched = number;
                ++syncIndex;
            }
        }
        samples += counted;
        totalMessages += counted;
        if (ends)
            return;
        chunk = runEnd;
    }
}

namespace {

// A track's iteration state, held in locals while the track runs ahead:
// the records it writes then never alias it.
struct TrackCursor {
    explicit TrackCursor(const Mp4Track& track)
        : decodeTime(track.decodeTime),
          sampleOffset(track.sampleOffset),
          lastDescriptionIndex(track.lastDescriptionIndex),
          chunkIndex(track.chunkIndex),
          sampleInChunk(track.sampleInChunk),
          samplesInChunk(track.samplesInChunk),
          sampleIndex(track.sampleIndex),
          chunkMapIndex(track.chunkMapIndex),
          decodeTimeIndex(track.decodeTimeIndex),
          decodeTimeUsed(track.decodeTimeUsed),
          compositionIndex(track.compositionIndex),
          compositionUsed(track.compositionUsed),
          syncIndex(track.syncIndex),
          mapChunk(nextMapChunk(track.chunkMap, track.chunkMapIndex)),
          sampleKind(track.sampleKind),
          keyframeTracked(track.keyframeTracked),
          firstKeyframeGiven(track.firstKeyframeGiven) {}

    // The chunk the map speaks of next: entries that share a first chunk
    // with the next entry are passed over, and one whose first chunk is
    // behind is never reached. Out of line: inlined into the set-up of a
    // run ahead it costs the run's steps a sixth more instructions.
    [[gnu::noinline]] static uint32_t nextMapChunk(const Mp4ChunkMapTable& map, uint32_t index) {
        while (index + 1 < map.size() && map[index].firstChunk == map[index + 1].firstChunk)
            ++index;
        return index < map.size() ? map[index].firstChunk : 0xFFFFFFFFu;
    }

    void storeInto(Mp4Track& track) const {
        track.decodeTime = decodeTime;
        track.sampleOffset = sampleOffset;
        track.lastDescriptionIndex = lastDescriptionIndex;
        track.chunkIndex = chunkIndex;
        track.sampleInChunk = sampleInChunk;
        track.samplesInChunk = samplesInChunk;
        track.sampleIndex = sampleIndex;
        track.chunkMapIndex = chunkMapIndex;
        track.decodeTimeIndex = decodeTimeIndex;
        track.decodeTimeUsed = decodeTimeUsed;
        track.compositionIndex = compositionIndex;
        track.compositionUsed = compositionUsed;
        track.syncIndex = syncIndex;
        track.sampleKind = sampleKind;
        track.keyframeTracked = keyframeTracked;
        track.firstKeyframeGiven = firstKeyframeGiven;
    }

    bool hasSamplesLeft(uint32_t chunkCount) const { return chunkIndex < chunkCount || sampleInChunk != 0; }
    void close(uint32_t chunkCount) {
        chunkIndex = chunkCount;
        sampleInChunk = 0;
    }

    uint64_t decodeTime, sampleOffset;
    int64_t lastDescriptionIndex;
    uint32_t chunkIndex, sampleInChunk, samplesInChunk, sampleIndex, chunkMapIndex;
    uint32_t decodeTimeIndex, decodeTimeUsed, compositionIndex, compositionUsed, syncIndex;
    uint32_t mapChunk;
    int sampleKind;
    bool keyframeTracked, firstKeyframeGiven;
};

enum StepResult : int { kNothing, kRecord, kClosed };

// A chunk the map speaks of: its samples and description; kRecord with the
// configuration record when the description brings one (the next step
// comes back to this chunk).
int startMappedChunk(const Mp4Track& track, TrackCursor& at, const MillisecondScale& scale, uint64_t sizeLimit,
                     int trackIndex, Mp4SampleRecord* record) {
    const Mp4ChunkMapTable& map = track.chunkMap;
    while (at.chunkMapIndex + 1 < map.size() && map[at.chunkMapIndex].firstChunk == map[at.chunkMapIndex + 1].firstChunk)
        ++at.chunkMapIndex;
    const Mp4ChunkMapEntry entry = map[at.chunkMapIndex];
    at.samplesInChunk = entry.samplesPerChunk;
    const uint32_t index = entry.sampleDescriptionIndex;
    const Mp4SampleDescription* description =
        index >= 1 && index <= track.descriptions.size() ? &track.descriptions[index - 1] : nullptr;
    const uint32_t format = description != nullptr ? description->format : 0;
    const bool mpegAudio = description != nullptr && description->mpegAudio;
    at.sampleKind = kindOfFormat(format, &at.keyframeTracked);
    if (mpegAudio)
        at.sampleKind = kMp4KindMp3;
    // MP3 frames carry what a decoder needs: no configuration record.
    const bool configured = (format == fourCC("mp4a") && !mpegAudio) || format == fourCC("avc1") ||
                            format == fourCC("H264") || format == fourCC("h264");
    if (configured && int64_t(index) != at.lastDescriptionIndex) {
        at.lastDescriptionIndex = index;
        *record = Mp4SampleRecord();
        record->kind = format == fourCC("mp4a") ? kMp4KindAacConfig : kMp4KindAvcConfig;
        record->offset = description->configOffset;
        record->size = uint32_t(std::min<uint64_t>(description->configLength, sizeLimit));
        record->time = uint32_t(scale.toMilliseconds(int64_t(at.decodeTime)));
        record->frameType = record->kind == kMp4KindAacConfig ? 2 : 1;
        record->track = uint8_t(trackIndex);
        return kRecord;
    }
    at.lastDescriptionIndex = index;
    ++at.chunkMapIndex;
    at.mapChunk = TrackCursor::nextMapChunk(map, at.chunkMapIndex);
    return kNothing;
}

// A track's tables as the steps read them, taken out of their vectors once
// per run ahead: a step's stores then never make the compiler read the
// vectors' ends again.
struct TrackTables {
    explicit TrackTables(const Mp4Track& track)
        : decodeTimes(track.decodeTimes.data()),
          compositions(track.compositionOffsets.data()),
          sizes(track.sampleSizes.data()),
          chunkOffsets(track.chunkOffsets.data()),
          syncSamples(track.syncSamples.data()),
          wideOffsets(track.chunkOffsets.entryBytes() == 8),
          decodeTimeCount(track.decodeTimes.size()),
          compositionCount(track.compositionOffsets.size()),
          syncCount(track.syncSamples.size()),
          sampleCount(track.sampleCount),
          chunkCount(track.chunkCount()) {}

    // The tables' big-endian bytes (Mp4RawTable.h).
    uint32_t timeCount(size_t index) const { return bigEndian32(decodeTimes + 8 * index); }
    uint32_t delta(size_t index) const {
        return uint32_t(std::max(int32_t(bigEndian32(decodeTimes + 8 * index + 4)), 0));
    }
    uint32_t compositionEntryCount(size_t index) const { return bigEndian32(compositions + 8 * index); }
    int32_t compositionOffset(size_t index) const { return int32_t(bigEndian32(compositions + 8 * index + 4)); }
    uint32_t size(size_t index) const { return bigEndian32(sizes + 4 * index); }
    uint64_t chunkOffset(size_t index) const {
        return wideOffsets ? bigEndian64(chunkOffsets + 8 * index) : bigEndian32(chunkOffsets + 4 * index);
    }

    const uint8_t* decodeTimes;
    const uint8_t* compositions;
    const uint8_t* sizes;
    const uint8_t* chunkOffsets;
    const Mp4SeekPoint* syncSamples;
    bool wideOffsets;
    size_t decodeTimeCount, compositionCount, syncCount;
    uint32_t sampleCount, chunkCount;
};

// One step of a track: a record, nothing (a sample of no known kind
// dropped, a chunk the map gives no samples) or the track closed by a table
// that ran out.
// Made once per shape of a track's tables (one stts entry or several, a
// ctts table, an stss table, a constant size), so that a step tests none
// of them.
template <bool kOneDelta, bool kCompositions, bool kSync, bool kConstantSize>
[[gnu::always_inline]] inline int stepTrack(const Mp4Track& track, const TrackTables& tables, TrackCursor& at,
                                            const MillisecondScale& scale, uint64_t sizeLimit, int trackIndex,
                                            Mp4SampleRecord* record) {
    if (at.sampleInChunk == 0) {
        at.sampleOffset = tables.chunkOffset(at.chunkIndex);
        if (at.chunkIndex == at.mapChunk) [[unlikely]] {
            // On a copy, so that the cursor itself never leaves the step.
            TrackCursor mapped = at;
            const int result = startMappedChunk(track, mapped, scale, sizeLimit, trackIndex, record);
            at = mapped;
            if (result == kRecord)
                return kRecord;
        }
        if (at.samplesInChunk == 0) {
            ++at.chunkIndex;
            return kNothing;
        }
    }

    uint32_t delta = 0;
    if constexpr (kOneDelta) {
        delta = tables.delta(0);
    } else {
        while (at.decodeTimeIndex < tables.decodeTimeCount &&
               at.decodeTimeUsed >= tables.timeCount(at.decodeTimeIndex)) {
            ++at.decodeTimeIndex;
            at.decodeTimeUsed = 0;
        }
        if (at.decodeTimeIndex >= tables.decodeTimeCount) {
            at.close(tables.chunkCount);
            return kClosed;
        }
        delta = tables.delta(at.decodeTimeIndex);
        ++at.decodeTimeUsed;
    }

    if (at.sampleIndex >= tables.sampleCount) {
        at.close(tables.chunkCount);
        return kClosed;
    }
    const uint32_t size = kConstantSize ? tables.size(0) : tables.size(at.sampleIndex);
    const int64_t time = scale.toMilliseconds(int64_t(at.decodeTime));
    int32_t compositionOffset = 0;
    if constexpr (kCompositions) {
        while (at.compositionIndex < tables.compositionCount &&
               at.compositionUsed >= tables.compositionEntryCount(at.compositionIndex)) {
            ++at.compositionIndex;
            at.compositionUsed = 0;
        }
        if (at.compositionIndex >= tables.compositionCount) {
            at.close(tables.chunkCount);
            return kClosed;
        }
        const int64_t offset = tables.compositionOffset(at.compositionIndex);
        ++at.compositionUsed;
        compositionOffset = int32_t(scale.toMilliseconds(int64_t(at.decodeTime) + offset) - time);
    }

    uint8_t frameType = 0;
    if constexpr (kSync) {
        if (at.syncIndex < tables.syncCount && tables.syncSamples[at.syncIndex].sampleNumber == at.sampleIndex + 1) {
            frameType = at.keyframeTracked ? 1 : 2;
            ++at.syncIndex;
        }
    } else if (at.keyframeTracked && at.sampleKind == kMp4KindAvc && !at.firstKeyframeGiven) {
        frameType = 1;
        at.firstKeyframeGiven = true;
    }

    // Assembled first and stored whole: its byte fields would otherwise
    // make the compiler read the cursor again after each.
    Mp4SampleRecord made;
    made.offset = at.sampleOffset;
    made.size = uint32_t(std::min<uint64_t>(size, sizeLimit));
    made.time = uint32_t(time);
    made.compositionOffset = compositionOffset;
    made.kind = uint8_t(at.sampleKind);
    made.track = uint8_t(trackIndex);
    made.frameType = frameType;
    at.sampleOffset += size;
    at.decodeTime += delta;
    ++at.sampleIndex;
    if (++at.sampleInChunk >= at.samplesInChunk) {
        at.sampleInChunk = 0;
        ++at.chunkIndex;
    }
    *record = made;
    return at.sampleKind != kMp4KindNone ? kRecord : kNothing;
}

}  // namespace

uint64_t Mp4Parser::sizeLimit() const {
    // The known total length, or the most a message can claim.
    const uint64_t most = totalLength > 0 ? uint64_t(totalLength) : kMostMessages;
    return std::min<uint64_t>(most, 0xFFFFFFFFu);
}

void Mp4Parser::startIteration() {
    const size_t known = m_lookahead.size();
    m_lookahead.resize(tracks.size());
    for (size_t i = known; i < tracks.size(); ++i) {
        TrackLookahead& ahead = m_lookahead[i];
        const Mp4Track& track = tracks[i];
        // A track that takes no part never steps; one without samples is
        // done from the start.
        ahead.done = ahead.consumed = !track.counts() || !TrackCursor(track).hasSamplesLeft(track.chunkCount());
        ahead.scale = MillisecondScale(track.timescale);
    }
}

void Mp4Parser::runAhead(int trackIndex) {
    const Mp4Track& track = tracks[size_t(trackIndex)];
    const int shape = (track.decodeTimes.size() == 1 ? 8 : 0) | (!track.compositionOffsets.empty() ? 4 : 0) |
                      (track.hasSyncSamples ? 2 : 0) | (track.constantSize ? 1 : 0);
    switch (shape) {
        case 0: return runAheadAs<false, false, false, false>(trackIndex);
        case 1: return runAheadAs<false, false, false, true>(trackIndex);
        case 2: return runAheadAs<false, false, true, false>(trackIndex);
        case 3: return runAheadAs<false, false, true, true>(trackIndex);
        case 4: return runAheadAs<false, true, false, false>(trackIndex);
        case 5: return runAheadAs<false, true, false, true>(trackIndex);
        case 6: return runAheadAs<false, true, true, false>(trackIndex);
        case 7: return runAheadAs<false, true, true, true>(trackIndex);
        case 8: return runAheadAs<true, false, false, false>(trackIndex);
        case 9: return runAheadAs<true, false, false, true>(trackIndex);
        case 10: return runAheadAs<true, false, true, false>(trackIndex);
        case 11: return runAheadAs<true, false, true, true>(trackIndex);
        case 12: return runAheadAs<true, true, false, false>(trackIndex);
        case 13: return runAheadAs<true, true, false, true>(trackIndex);
        case 14: return runAheadAs<true, true, true, false>(trackIndex);
        default: return runAheadAs<true, true, true, true>(trackIndex);
    }
}

template <bool kOneDelta, bool kCompositions, bool kSync, bool kConstantSize>
void Mp4Parser::runAheadAs(int trackIndex) {
    TrackLookahead& ahead = m_lookahead[size_t(trackIndex)];
    Mp4Track& track = tracks[size_t(trackIndex)];
    const uint32_t chunks = track.chunkCount();
    const uint64_t limit = sizeLimit();
    const TrackTables tables(track);
    const MillisecondScale scale = ahead.scale;
    TrackCursor at(track);
    size_t count = 0;
    while (count < kLookaheadSteps) {
        PendingStep& step = ahead.steps[count];
        const uint64_t began = at.decodeTime;
        step.decodeTime = began;
        const int result = stepTrack<kOneDelta, kCompositions, kSync, kConstantSize>(track, tables, at, scale, limit,
                                                                                      trackIndex, &step.record);
        if (result == kClosed) {
            step.event = kStepClosed;
            ++count;
            ahead.done = true;
            break;
        }
        if (result == kRecord) {
            step.event = kStepRecord;
            ++count;
        }
        if (!at.hasSamplesLeft(chunks)) {
            // Done right after this step, before any later step of another
            // track.
            PendingStep& end = ahead.steps[count];
            end.decodeTime = began;
            end.event = kStepExhausted;
            ++count;
            ahead.done = true;
            break;
        }
    }
    at.storeInto(track);
    ahead.count = count;
    ahead.records = ahead.done ? count - 1 : count;
    ahead.head = 0;
}

int Mp4Parser::endOfSequence(Mp4SampleRecord* record) {
    if (!hasAvc)
        return 0;
    for (int i = 0; i < int(tracks.size()); ++i) {
        const Mp4Track& track = tracks[size_t(i)];
        TrackLookahead& ahead = m_lookahead[size_t(i)];
        if (!track.counts() || !track.hasVisualEntry || !ahead.consumed || ahead.ended)
            continue;
        *record = Mp4SampleRecord();
        record->kind = kMp4KindAvcEnd;
        record->time = uint32_t(ahead.scale.toMilliseconds(int64_t(track.decodeTime)));
        record->frameType = 1;
        record->track = uint8_t(i);
        // Only once.
        ahead.ended = true;
        return 1;
    }
    return 0;
}

int Mp4Parser::nextSample(Mp4SampleRecord* record) {
    return nextSamples(record, 1) == 1 ? 1 : 0;
}

size_t Mp4Parser::nextSamples(Mp4SampleRecord* records, size_t most) {
    return interleave([&records](const Mp4SampleRecord& record) { *records++ = record; }, most);
}

size_t Mp4Parser::appendSamples(std::vector<Mp4SampleRecord>& records, size_t most) {
    return interleave([&records](const Mp4SampleRecord& record) { records.push_back(record); }, most);
}

template <typename Put>
size_t Mp4Parser::mergeTwo(Put& put, int low, int high, size_t most) {
    // Which of two tracks comes next is as good as random, so it is worked
    // out without a branch; the loop ends where the records either
    // lookahead holds do (at its end, or at the end of its track).
    TrackLookahead& a = m_lookahead[size_t(low)];
    TrackLookahead& b = m_lookahead[size_t(high)];
    const uint32_t scaleA = a.scale.timescale();
    const uint32_t scaleB = b.scale.timescale();
    size_t given = 0;
    size_t headA = a.head, headB = b.head;
    while (headA < a.records && headB < b.records && given < most) {
        const PendingStep& stepA = a.steps[headA];
        const PendingStep& stepB = b.steps[headB];
        // The lower track on equal times.
        const bool takeB = static_cast<unsigned __int128>(stepB.decodeTime) * scaleA <
                           static_cast<unsigned __int128>(stepA.decodeTime) * scaleB;
        put(takeB ? stepB.record : stepA.record);
        ++given;
        headA += takeB ? 0 : 1;
        headB += takeB ? 1 : 0;
    }
    a.head = headA;
    b.head = headB;
    return given;
}

template <typename Put>
size_t Mp4Parser::interleave(Put put, size_t most) {
    if (m_lookahead.size() != tracks.size())
        startIteration();
    const int trackCount = int(tracks.size());
    size_t given = 0;
    Mp4SampleRecord ending;
    while (given < most) {
        // The track whose next step comes first: the smallest decode time in
        // seconds (compared without division), the lower track on equal
        // times. The runner-up bounds a run of steps of the chosen track.
        int chosen = -1;
        const PendingStep* first = nullptr;
        uint32_t firstTimescale = 0;
        const PendingStep* second = nullptr;
        uint32_t secondTimescale = 0;
        int secondTrack = -1;
        int live = 0;
        for (int i = 0; i < trackCount; ++i) {
            TrackLookahead& ahead = m_lookahead[size_t(i)];
            if (ahead.consumed)
                continue;
            ++live;
            if (ahead.head == ahead.count)
                runAhead(i);
            const PendingStep* step = &ahead.steps[ahead.head];
            const uint32_t timescale = ahead.scale.timescale();
            if (chosen < 0 || static_cast<unsigned __int128>(step->decodeTime) * firstTimescale <
                                  static_cast<unsigned __int128>(first->decodeTime) * timescale) {
                second = first;
                secondTimescale = firstTimescale;
                secondTrack = chosen;
                chosen = i;
                first = step;
                firstTimescale = timescale;
            } else if (secondTrack < 0 || static_cast<unsigned __int128>(step->decodeTime) * secondTimescale <
                                              static_cast<unsigned __int128>(second->decodeTime) * timescale) {
                second = step;
                secondTimescale = timescale;
                secondTrack = i;
            }
        }
        if (chosen < 0) {
            if (endOfSequence(&ending) == 0)
                return given;
            put(ending);
            ++given;
            continue;
        }
        if (live == 2 && first->event == kStepRecord && second->event == kStepRecord) {
            given += mergeTwo(put, std::min(chosen, secondTrack), std::max(chosen, secondTrack), most - given);
            continue;
        }
        TrackLookahead& ahead = m_lookahead[size_t(chosen)];
        if (first->event == kStepRecord) {
            // The chosen track's records that still come before the
            // runner-up's step go out together: no other track moves
            // meanwhile. Within its lookahead only: refilling it is the
            // next round's.
            const unsigned __int128 bound =
                secondTrack < 0 ? ~static_cast<unsigned __int128>(0)
                                : static_cast<unsigned __int128>(second->decodeTime) * firstTimescale;
            const bool chosenWinsTies = chosen < secondTrack;
            for (;;) {
                put(first->record);
                ++given;
                ++ahead.head;
                if (ahead.head == ahead.count || given == most)
                    break;
                first = &ahead.steps[ahead.head];
                if (first->event != kStepRecord)
                    break;
                const unsigned __int128 key = static_cast<unsigned __int128>(first->decodeTime) * secondTimescale;
                if (secondTrack >= 0 && !(key < bound || (chosenWinsTies && key == bound)))
                    break;
            }
            continue;
        }
        ++ahead.head;
        ahead.consumed = true;
        // A closed track gives an end of sequence, or ends the records.
        if (first->event == kStepClosed) {
            if (endOfSequence(&ending) == 0)
                return given;
            put(ending);
            ++given;
        }
    }
    return given;
}
