// MediaProducer: the message production of a progressive media source. On
// each round of the source's worker one step runs: the pending seek, or the
// production of one FLV-form media message from an FLV file (its next tag)
// or from an MP4 file (the next entry of its sample index), which goes into
// the source's ring. MP4 samples get the FLV audio and video tag headers, so
// the rest of the player sees one format. A seek lands on a key frame at or
// before its target, found in the FLV tag index that grows as the file is
// read or in the MP4 sample index; the codec configurations are sent again
// before the first key frame after it.
//
// The MP4 sample index is taken from the iterator in batches as production
// reaches its end: a long movie's million records would otherwise cost
// several times its walk before the first message. A seek (and the resent
// configurations, which only follow one) completes it first, so that it
// searches the same entries the whole index holds.
//
// Runs on the worker thread; the source's lock guards what the main thread
// also touches (the round results, the seek request).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/stream/media/Mp4Parser.h"

class MediaByteStream;
class MediaMessage;
class MediaMessageRing;
class XmpScanner;

// An entry of the MP4 sample index is the record the iterator gave.
using Mp4IndexEntry = Mp4SampleRecord;

struct FlvIndexEntry {
    uint32_t time = 0;
    uint64_t offset = 0;  // of the tag
    uint16_t keyframe = 0;
    uint16_t configKind = 0;  // 6 AVC configuration, 9 AAC configuration, 0 other
};

class MediaProducer {
public:
    static constexpr int kContainerUnknown = 0;
    static constexpr int kContainerFlv = 1;
    static constexpr int kContainerMp4 = 2;
    static constexpr uint8_t kTypeAmf0Data = 18;
    static constexpr uint8_t kTypeAmf3Data = 15;

    // The source's flag bits that sniffing sets and clears.
    static constexpr uint32_t kFlagSeekRequested = 0x4;
    static constexpr uint32_t kFlagReportStart = 0x8;
    static constexpr uint32_t kFlagReportNotFound = 0x20;
    static constexpr uint32_t kFlagReportStructureInvalid = 0x100;
    static constexpr uint32_t kFlagReportNoSupportedTrack = 0x200;
    static constexpr uint32_t kFlagHandOver = 0x400;

    MediaProducer(MediaMessageRing* ring, int contentVersion, bool amf3Mode);
    ~MediaProducer();
    MediaProducer(const MediaProducer&) = delete;
    MediaProducer& operator=(const MediaProducer&) = delete;

    // Tells the container from the stream's first bytes and reads what it
    // starts with: an FLV header, an MP4 header (walked with `closing` as
    // the abort flag, its sample index started), an M3U8 playlist handed to
    // native playback when the stream has a native target. Nothing happens
    // before 8 bytes have arrived, nor once sniffDone is set. Answers the
    // source's flags as they become.
    uint32_t sniff(uint32_t flags, bool nativePlaybackTarget, std::atomic<bool>* closing);

    // Starts the MP4 sample index of a parser whose header is complete with
    // its first batch; the index grows as the iterator yields entries.
    void buildMp4Index();
    // Whether the index holds entry `at`, taking batches from the iterator
    // until it does or the iterator has no more.
    bool reachMp4Entry(uint64_t at);
    // Takes every entry the iterator has still to give.
    void completeMp4Index();
    // Forgets the index; the next buildMp4Index starts it again.
    void clearMp4Index();
    // A new play of a file: nothing of the last one's container, indexes
    // or end is kept.
    void startOver();

    // ---- One round ----
    // Clears the round results; the tag position is the stream's saved one.
    void beginRound();
    // At most one message (FLV or MP4 by containerKind).
    void produce();
    // Carries out the seek to seekTime.
    void seekToTime();
    // After a produced message: an FLV tag read at the end of the index
    // joins it; the position moves on.
    void completeRound();
    // At the end of data: the AVC end of sequence an FLV file lacked.
    void addEndOfSequence();

    void resendConfigsMp4(uint32_t time);
    void resendConfigsFlv(uint32_t time);
    // 0 when the first entry is at or after time, else the last entry at or
    // below it.
    template <typename Entry>
    static size_t findIndexAtOrBefore(const std::vector<Entry>& index, uint32_t time);

    // ---- The source's fields this works on ----
    MediaByteStream* stream = nullptr;
    int containerKind = kContainerUnknown;
    // The entries taken so far (all of them once complete).
    std::vector<Mp4IndexEntry> mp4Index;
    std::vector<FlvIndexEntry> flvIndex;
    uint64_t position = 0;
    uint32_t seekTime = 0;
    bool seekRequested = false;
    bool videoSeen = false;
    bool readError = false;
    int64_t totalLength = -1;
    uint32_t lastSeekableTime = 0;
    int contentVersion;
    bool amf3Mode;
    Mp4Parser* parser = nullptr;
    XmpScanner* scanner = nullptr;
    bool resendXmp = true;
    bool xmpScanPending = true;
    bool sniffDone = false;
    // Round results.
    int64_t lastEmittedTime = -1;
    int64_t tagPosition = 0;
    bool keyframe = false;
    int configKind = 0;
    bool seekDone = false;
    bool endReached = false;
    bool seekInvalid = false;
    // The FLV tags lost their framing (a previous-tag size that does not
    // repeat its tag's): reading ended there.
    bool structureInvalid = false;
    bool workDone = true;

    // ---- Its own ----
    bool resendConfigs = false;
    bool needEndOfSequence = false;
    uint32_t endOfSequenceTime = 0;
    // Text or image entries to send before the entry a seek landed on.
    std::vector<size_t> pendingTextImage;

private:
    void produceMp4();
    void produceFlv();
    void seekFlv();
    // The entry, moved back over the entries of its time, is where reading
    // goes on: the seek is done.
    void landOnFlvEntry(size_t k);
    size_t backOverEqualTimes(size_t k) const;
    void seekMp4();
    // Reads count bytes as a big-endian integer; a short read sets
    // readError.
    uint64_t readBigEndian(int count);
    bool readInto(uint8_t* destination, uint32_t count);
    bool atOrPastEnd();
    // Every byte of the file is in the stream: a read past its end will
    // never succeed.
    bool allArrived();
    // Whether the field after a tag repeats the tag's size.
    static bool isPreviousTagSize(uint64_t value, uint32_t dataSize);
    void putDataMessage(const std::vector<uint8_t>& payload, uint32_t time);
    // A message of the given type, time and stream id 0 whose data is the
    // prefix bytes then `size` bytes read at the stream's position; null on
    // a short read.
    MediaMessage* readMessage(uint8_t type, uint32_t time, const uint8_t* prefix, uint32_t prefixLength,
                              uint32_t size);
    MediaMessage* mp4Message(const Mp4IndexEntry& entry);

    MediaMessageRing* m_ring;
    // The iterator has given every entry of the MP4 index.
    bool m_mp4IndexComplete = true;
    // Made by the first sniff of an MP4 file and kept.
    std::unique_ptr<Mp4Parser> m_ownParser;
    std::unique_ptr<XmpScanner> m_ownScanner;
    // Kind 6 and 9 entries of the MP4 index, newest first.
    std::vector<size_t> m_configList;
    bool m_configListBuilt = false;
    // The metadata (and XMP) messages of position 0 went out: a sample that
    // has not arrived yet is read again, its metadata is not sent again.
    bool m_startMessagesSent = false;
    int m_lastVideoCodec = -1;
    // Reading found the FLV file's end at its position (reported once,
    // until a seek moves it).
    bool m_flvEndFound = false;
};

template <typename Entry>
size_t MediaProducer::findIndexAtOrBefore(const std::vector<Entry>& index, uint32_t time) {
    if (index.empty() || index.front().time >= time)
        return 0;
    size_t low = 0;
    size_t high = index.size();
    // The first entry past time, less one.
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (index[middle].time <= time)
            low = middle + 1;
        else
            high = middle;
    }
    return low - 1;
}
