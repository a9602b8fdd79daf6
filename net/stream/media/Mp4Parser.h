// Mp4Parser: reads the header of an MP4 or F4V file (the movie box and what
// comes before it) into the tables that the sample iterator, the metadata
// messages and the message producer work from. It reads from a media byte
// stream that may still be growing, so a walk may end without a result:
// the caller walks again from the start once more bytes have arrived. Only
// the boxes it needs are read; every other box is skipped by its size, and
// movie fragments are not read.
//
// Reading never leaves the box being read: a child ending past its parent,
// a table or configuration longer than its box, or a count the box cannot
// hold makes the file invalid, for good.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/media/MillisecondScale.h"
#include "net/stream/media/Mp4RawTable.h"

class MediaByteStream;

struct ProgressiveDownloadEntry {
    uint32_t rate = 0;
    uint32_t initialDelay = 0;
};

struct Mp4Chapter {
    uint64_t time = 0;  // movie timescale units
    std::string title;  // at most 255 bytes
};

struct Mp4SeekPoint {
    uint32_t sampleNumber = 0;  // 1-based
    uint64_t decodeTime = 0;
    uint64_t fileOffset = 0;
};

struct Mp4FontEntry {
    uint16_t fontId = 0;
    std::string name;
};

struct Mp4TextBox {
    uint16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct Mp4TextStyle {
    uint16_t startChar = 0, endChar = 0, fontId = 0;
    uint8_t faceStyleFlags = 0, fontSize = 0;
    uint32_t textColor = 0;
};

struct Mp4SampleDescription {
    uint32_t format = 0;
    uint32_t channels = 0;
    uint32_t sampleSize = 0;
    double sampleRate = 0;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    uint64_t configOffset = 0;
    uint32_t configLength = 0;
    // An 'mp4a' entry whose decoder configuration names MPEG-1 or MPEG-2
    // audio: its samples are MP3 frames, with no configuration record.
    bool mpegAudio = false;
    // 3GPP text.
    uint32_t displayFlags = 0;
    uint8_t horizontalJustification = 0;
    uint8_t verticalJustification = 0;
    uint32_t backgroundColor = 0;
    Mp4TextBox defaultTextBox;
    Mp4TextStyle defaultStyle;
    std::vector<Mp4FontEntry> fonts;
};

// The data type words of tags.
enum Mp4TagType : uint32_t {
    kMp4TagImplicit = 0,
    kMp4TagText = 1,
    kMp4TagJpeg = 13,
    kMp4TagPng = 14,
    kMp4TagInteger = 21,
};

struct Mp4Tag {
    uint32_t name = 0;
    uint32_t type = 0;
    std::vector<int32_t> integers;  // at most 64
    std::string text;
    std::vector<uint8_t> data;
    uint16_t language = 0;
};

struct Mp4Track {
    bool hasVisualEntry = false, hasAudioEntry = false, hasTextEntry = false, usable = false;
    int32_t matrix[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    int tablesRead = 0;
    std::vector<Mp4SampleDescription> descriptions;
    Mp4ChunkMapTable chunkMap;
    // The long tables stay as the file holds them (Mp4RawTable.h).
    // One size entry and constantSize for a constant size; sampleCount is
    // the number of samples the track may yield.
    Mp4SizeTable sampleSizes;
    bool hasSizes = false;
    bool constantSize = false;
    uint32_t sampleCount = 0;
    Mp4ChunkOffsetTable chunkOffsets;
    bool hasChunkOffsets = false;
    Mp4TimeTable decodeTimes;
    bool hasDecodeTimes = false;
    Mp4TimeTable compositionOffsets;
    bool hasCompositionOffsets = false;
    std::vector<Mp4SeekPoint> syncSamples;
    bool hasSyncSamples = false;
    bool hasChunkMap = false;
    uint32_t timescale = 0;
    uint64_t duration = 0;
    uint16_t language = 0;
    int32_t avcProfile = 0, avcLevel = 0, aacObjectType = 0;
    int32_t displayWidth = 0, displayHeight = 0;

    // Iteration state.
    uint64_t decodeTime = 0;
    uint64_t sampleOffset = 0;
    uint32_t chunkIndex = 0;
    uint32_t sampleInChunk = 0;
    uint32_t samplesInChunk = 0;
    uint32_t sampleIndex = 0;
    uint32_t chunkMapIndex = 0;
    int64_t lastDescriptionIndex = -1;
    int sampleKind = 0;
    bool keyframeTracked = false;
    bool firstKeyframeGiven = false;
    uint32_t decodeTimeIndex = 0, decodeTimeUsed = 0;
    uint32_t compositionIndex = 0, compositionUsed = 0;
    uint32_t syncIndex = 0;

    // Takes part in playback and metadata.
    bool counts() const { return usable && tablesRead == 6; }
    uint32_t chunkCount() const { return uint32_t(chunkOffsets.size()); }
};

// Sample record kinds (what message the record becomes).
enum Mp4SampleKind : int {
    kMp4KindNone = 0,
    kMp4KindAmf0 = 1,
    kMp4KindAmf3 = 2,
    kMp4KindVp6 = 3,
    kMp4KindVp6Alpha = 4,
    kMp4KindAvc = 5,
    kMp4KindAvcConfig = 6,
    kMp4KindAvcEnd = 7,
    kMp4KindMp3 = 8,
    kMp4KindAacConfig = 9,
    kMp4KindAac = 10,
    kMp4KindText = 11,
    kMp4KindImage = 12,
};

// 24 bytes: the sample index of a long movie is millions of them, and the
// iterator writes them straight into it.
struct Mp4SampleRecord {
    uint64_t offset = 0;
    uint32_t size = 0;
    uint32_t time = 0;  // milliseconds
    int32_t compositionOffset = 0;
    uint8_t kind = 0;  // an Mp4SampleKind
    uint8_t track = 0;
    uint8_t frameType = 0;  // 0 none, 1 key frame, 2 other marked frame
};

class Mp4Parser {
public:
    static constexpr int kMostTracks = 64;
    static constexpr int kMostTags = 256;
    static constexpr uint64_t kMostMessages = 16777216;
    static constexpr int64_t kFreshWalk = -1;
    // Audio codecs (FLV sound formats).
    static constexpr int kAudioMp3 = 8;
    static constexpr int kAudioAac = 10;

    Mp4Parser() = default;
    virtual ~Mp4Parser() = default;
    Mp4Parser(const Mp4Parser&) = delete;
    Mp4Parser& operator=(const Mp4Parser&) = delete;

    // Walks the boxes from the stream's position to endPosition;
    // kFreshWalk resets the parser and walks the whole stream from 0. 1
    // when the walk reached its end (a fresh walk: with the header complete);
    // 0 when the file is invalid, more bytes are needed or abort was raised.
    // A fresh walk over the whole file (the stream holds totalLength
    // bytes) that still needs more makes the file invalid.
    virtual int parse(MediaByteStream* stream, const std::atomic<bool>* abort, int64_t totalLength,
                      int64_t endPosition);
    void reset();

    // Gives every sync sample its time and offset and counts totalMessages.
    void buildSeekPoints();
    // The next sample record in decode-time order; 0 when exhausted.
    int nextSample(Mp4SampleRecord* record);
    // Up to `most` of the next records, as many calls of nextSample would
    // give them; fewer where nextSample would answer 0.
    size_t nextSamples(Mp4SampleRecord* records, size_t most);
    // Up to `most` of the records nextSample has still to give, appended in
    // its order; fewer only where nextSample would answer 0.
    size_t appendSamples(std::vector<Mp4SampleRecord>& records, size_t most = SIZE_MAX);

    int videoTrack = 0;
    int audioTrack = 0;
    std::vector<ProgressiveDownloadEntry> progressiveDownload;
    std::vector<Mp4Chapter> chapters;
    bool invalid = false;
    bool headerComplete = false;
    int audioCodec = 0;
    bool hasAvc = false, hasVideo = false, hasDataTrack = false, hasTextTrack = false, hasImageTrack = false;
    std::vector<Mp4Tag> tags;
    std::vector<Mp4Track> tracks;
    uint32_t movieTimescale = 0;
    uint64_t movieDuration = 0;
    uint64_t totalMessages = 0;
    uint64_t moovPosition = 0;
    int64_t totalLength = 0;
    Mp4SampleDescription* currentDescription = nullptr;

private:
    struct BoxHeader {
        int64_t start = 0;
        int64_t end = 0;
        int64_t payload = 0;  // position after the header
        uint32_t type = 0;
    };

    // Reads a big-endian unsigned integer of 1 to 8 bytes; a short read
    // sets the walk's short-read flag and yields 0.
    uint64_t readUnsigned(int bytes);
    bool readBytes(void* destination, int64_t count);
    void skip(int64_t count);
    int64_t position();
    bool seekTo(int64_t position);
    bool aborted() const { return m_abort != nullptr && m_abort->load(std::memory_order_relaxed); }
    // Reads a table of count entries of entryBytes into `to` (or, with `to`
    // null, block by block into one reused block), a block at a time so
    // that abort is polled: check (first entry, entries, their bytes) sees
    // each block while it is still in the cache and answers false to stop.
    template <typename Check>
    bool readTable(uint8_t* to, uint32_t count, int entryBytes, Check check);
    // -1 short read, 0 invalid, 1 read.
    int readBoxHeader(BoxHeader* box, int64_t end, int depth);

    // One level of boxes; returns 1 (level done), 0 (stop the walk).
    int walk(int64_t end, int depth);
    // 1 go on, 0 stop the walk with 0, 2 stop the walk with 1.
    int handleBox(const BoxHeader& box, int depth);
    void readMovieHeader();
    void readTrackHeader();
    void readMediaHeader();
    void readSampleDescriptions(const BoxHeader& box);
    void readSampleEntry(Mp4Track& track, int trackIndex, int64_t entryEnd);
    void readVisualEntry(Mp4Track& track, int trackIndex, uint32_t format, int64_t entryEnd);
    void readAudioEntry(Mp4Track& track, int trackIndex, uint32_t format, int64_t entryEnd);
    void readTextEntry(int64_t entryEnd);
    // Finds the box `type` inside [position, entryEnd); its start, or -1.
    int64_t scanFor(uint32_t type, int64_t entryEnd);
    void readAvcConfig(Mp4Track& track, int64_t boxEnd);
    void readEsds(Mp4Track& track, int trackIndex, int64_t boxEnd);
    // An MP3 sample description: its track plays unless one did before.
    void takeMp3Track(Mp4Track& track, int trackIndex);
    void readTimeTable(const BoxHeader& box, uint32_t type);
    void readSampleSizes(const BoxHeader& box);
    void readTextTag(const BoxHeader& box);
    void readItemList(const BoxHeader& box);
    void readItemData(uint32_t itemType, int64_t dataEnd);
    void readChapters(const BoxHeader& box);
    void readProgressiveDownload(const BoxHeader& box);
    void markInvalid() { invalid = true; }

    // buildSeekPoints and nextSample. The iterator steps each track on its
    // own, a few dozen steps ahead of the interleaving: the steps of one
    // track alone keep its tables' branches predictable, where stepping
    // the tracks in turn would not. A step begins at the track's decode
    // time; the interleaving takes the step that begins first.
    static constexpr size_t kLookaheadSteps = 64;
    enum StepEvent : int { kStepRecord, kStepClosed, kStepExhausted };
    struct PendingStep {
        Mp4SampleRecord record;
        uint64_t decodeTime = 0;
        int event = kStepRecord;
    };
    struct TrackLookahead {
        // One more than the steps: the end follows the last record.
        std::array<PendingStep, kLookaheadSteps + 1> steps;
        size_t head = 0;
        size_t count = 0;
        size_t records = 0;  // the steps before the end, if any, are records
        MillisecondScale scale;
        bool done = false;      // stepped to its end
        bool consumed = false;  // and its end interleaved
        bool ended = false;     // its end of sequence given
    };
    void countTrackMessages(Mp4Track& track);
    void startIteration();
    void runAhead(int trackIndex);
    template <bool kOneDelta, bool kCompositions, bool kSync, bool kConstantSize>
    void runAheadAs(int trackIndex);
    int endOfSequence(Mp4SampleRecord* record);
    // nextSamples and appendSamples: hands at most `most` records to put.
    template <typename Put>
    size_t interleave(Put put, size_t most);
    // The records of the only two tracks left, while both have some ahead.
    template <typename Put>
    size_t mergeTwo(Put& put, int low, int high, size_t most);
    // What a sample's size is clamped to.
    uint64_t sizeLimit() const;

    MediaByteStream* m_stream = nullptr;
    const std::atomic<bool>* m_abort = nullptr;
    bool m_shortRead = false;
    bool m_moovSeen = false;
    std::vector<uint8_t> m_block;
    std::vector<TrackLookahead> m_lookahead;
};

// Tables are read in blocks of this many bytes.
constexpr int kTableBlockBytes = 65536;

template <typename Check>
bool Mp4Parser::readTable(uint8_t* to, uint32_t count, int entryBytes, Check check) {
    const uint32_t perBlock = uint32_t(kTableBlockBytes / entryBytes);
    for (uint32_t done = 0; done < count;) {
        if (aborted())
            return false;
        const uint32_t n = std::min(perBlock, count - done);
        const size_t bytes = size_t(n) * size_t(entryBytes);
        uint8_t* block = to;
        if (block != nullptr) {
            block += size_t(done) * size_t(entryBytes);
        } else {
            m_block.resize(bytes);
            block = m_block.data();
        }
        if (!readBytes(block, int64_t(bytes)))
            return false;
        if (!check(done, n, static_cast<const uint8_t*>(block)))
            return false;
        done += n;
    }
    return true;
}
