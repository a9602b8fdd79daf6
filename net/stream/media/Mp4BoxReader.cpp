// The walk over the boxes of an MP4 file and the boxes of the movie header
// other than the sample entries (Mp4SampleEntries.cpp) and the tag boxes
// (Mp4TagBoxes.cpp).
#include <algorithm>
#include <limits>

#include "net/stream/MediaByteStream.h"
#include "net/stream/media/Mp4FourCC.h"
#include "net/stream/media/Mp4Parser.h"

namespace {

// Boxes nested deeper than this make the file invalid.
constexpr int kMostBoxDepth = 32;
constexpr uint32_t kMostTableEntries = 1398101;
constexpr uint32_t kMostSampleSizes = 4194304;
constexpr uint64_t kMostSamplesPerChunkSum = 16777215;
constexpr uint32_t kMostConstantSampleSize = 16777215;

}  // namespace

uint64_t Mp4Parser::readUnsigned(int bytes) {
    uint8_t buffer[8];
    if (!readBytes(buffer, bytes))
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | buffer[i];
    return value;
}

bool Mp4Parser::readBytes(void* destination, int64_t count) {
    int64_t got = 0;
    if (count == 0)
        return true;
    if (m_stream->read(destination, count, &got) == 0 || got < count) {
        m_shortRead = true;
        return false;
    }
    return true;
}

void Mp4Parser::skip(int64_t count) {
    int64_t at = 0;
    m_stream->seek(count, MediaByteStream::kFromCurrent, &at);
}

int64_t Mp4Parser::position() {
    int64_t at = -1;
    if (m_stream->tell(&at) == 0)
        return -1;
    return at;
}

bool Mp4Parser::seekTo(int64_t target) {
    int64_t at = 0;
    return m_stream->seek(target, MediaByteStream::kFromStart, &at) != 0;
}

void Mp4Parser::reset() {
    const bool wasInvalid = invalid;
    const size_t trackCount = tracks.size();
    videoTrack = 0;
    audioTrack = 0;
    progressiveDownload.clear();
    chapters.clear();
    headerComplete = false;
    audioCodec = 0;
    hasAvc = hasVideo = hasDataTrack = hasTextTrack = hasImageTrack = false;
    tags.clear();
    tracks.clear();
    // The slots of the tracks read so far become all zeros, matrix included.
    tracks.reserve(trackCount);
    movieTimescale = 0;
    movieDuration = 0;
    totalMessages = 0;
    moovPosition = 0;
    totalLength = 0;
    currentDescription = nullptr;
    invalid = wasInvalid;
    m_shortRead = false;
    m_moovSeen = false;
    m_lookahead.clear();
}

int Mp4Parser::parse(MediaByteStream* stream, const std::atomic<bool>* abort, int64_t total, int64_t endPosition) {
    if (invalid)
        return 0;
    m_stream = stream;
    m_abort = abort;
    const bool fresh = endPosition == kFreshWalk;
    int64_t streamSize = 0;
    if (fresh) {
        reset();
        if (!seekTo(0) || stream->size(&streamSize) == 0)
            return 0;
        endPosition = streamSize;
    }
    totalLength = total;
    int result = walk(endPosition, 0);
    if (!fresh)
        return invalid ? 0 : (result != 0 ? 1 : 0);
    if (result == 1)
        result = headerComplete ? 1 : 0;
    else if (result == 2)
        result = 1;
    // The whole file is here and the walk still wants more (a box cut
    // short, a 65th track, too many messages): it never completes.
    if (result == 0 && !invalid && !aborted() && totalLength > 0 && streamSize >= totalLength)
        invalid = true;
    return invalid ? 0 : result;
}

int Mp4Parser::readBoxHeader(BoxHeader* box, int64_t end, int depth) {
    box->start = position();
    if (box->start < 0)
        return -1;
    if (depth > 0 && end - box->start < 8) {
        markInvalid();
        return 0;
    }
    uint64_t size = readUnsigned(4);
    box->type = uint32_t(readUnsigned(4));
    if (m_shortRead)
        return -1;
    if (size == 0) {
        seekTo(end);
        return 2;
    }
    if (size == 1) {
        size = readUnsigned(8);
        if (m_shortRead)
            return -1;
        if (size > uint64_t(std::numeric_limits<int64_t>::max()) || size < 16) {
            markInvalid();
            return 0;
        }
    } else if (size < 8) {
        markInvalid();
        return 0;
    }
    if (size > uint64_t(std::numeric_limits<int64_t>::max() - box->start)) {
        markInvalid();
        return 0;
    }
    box->end = box->start + int64_t(size);
    box->payload = position();
    // A child never ends past its parent.
    if (depth > 0 && box->end > end) {
        markInvalid();
        return 0;
    }
    return 1;
}

int Mp4Parser::walk(int64_t end, int depth) {
    if (depth > kMostBoxDepth) {
        markInvalid();
        return 0;
    }
    while (!aborted()) {
        const int64_t at = position();
        if (at < 0)
            return 0;
        if (totalLength > 0 && at >= totalLength - 1 && !m_moovSeen) {
            markInvalid();
            return 0;
        }
        if (at >= end)
            return 1;
        BoxHeader box;
        const int header = readBoxHeader(&box, end, depth);
        if (header <= 0)
            return 0;
        if (header == 2)
            return 1;
        const int handled = handleBox(box, depth);
        if (invalid || m_shortRead)
            return 0;
        if (handled != 1)
            return handled;
        const int64_t after = position();
        if (after < 0)
            return 0;
        if (after > box.end) {
            markInvalid();
            return 0;
        }
        seekTo(box.end);
    }
    return 0;
}

int Mp4Parser::handleBox(const BoxHeader& box, int depth) {
    switch (box.type) {
        case fourCC("moov"): {
            moovPosition = uint64_t(box.payload);
            m_moovSeen = true;
            int64_t streamSize = 0;
            if (m_stream->size(&streamSize) == 0)
                return 0;
            if (streamSize < box.end) {
                if (totalLength > 0 && totalLength < box.end)
                    markInvalid();
                return 0;
            }
            const int children = walk(box.end, depth + 1);
            if (children != 1)
                return children;
            buildSeekPoints();
            if (totalMessages >= kMostMessages)
                return 0;
            headerComplete = true;
            return 2;
        }
        case fourCC("trak"): {
            if (tracks.size() >= size_t(kMostTracks))
                return 0;
            Mp4Track& track = tracks.emplace_back();
            track.timescale = movieTimescale;
            track.lastDescriptionIndex = -1;
            return walk(box.end, depth + 1);
        }
        case fourCC("mdia"):
        case fourCC("minf"):
        case fourCC("stbl"):
        case fourCC("udta"):
            return walk(box.end, depth + 1);
        case fourCC("meta"):
            if (box.end - box.payload < 4) {
                markInvalid();
                return 0;
            }
            skip(4);
            return walk(box.end, depth + 1);
        case fourCC("mvhd"):
            readMovieHeader();
            return 1;
        case fourCC("tkhd"):
            readTrackHeader();
            return 1;
        case fourCC("mdhd"):
            readMediaHeader();
            return 1;
        case fourCC("stsd"):
            readSampleDescriptions(box);
            return 1;
        case fourCC("stts"):
        case fourCC("stsc"):
        case fourCC("stco"):
        case fourCC("co64"):
        case fourCC("ctts"):
        case fourCC("stss"):
            readTimeTable(box, box.type);
            return 1;
        case fourCC("stsz"):
            readSampleSizes(box);
            return 1;
        case fourCC("titl"):
        case fourCC("auth"):
        case fourCC("cprt"):
        case fourCC("dscp"):
            readTextTag(box);
            return 1;
        case fourCC("ilst"):
            readItemList(box);
            return 1;
        case fourCC("chpl"):
            readChapters(box);
            return 1;
        case fourCC("pdin"):
            readProgressiveDownload(box);
            return 1;
        default:
            // avcC and esds count only inside a sample entry, which finds
            // them itself; everything else is skipped by its size.
            return 1;
    }
}

void Mp4Parser::readMovieHeader() {
    if (movieTimescale != 0) {
        markInvalid();
        return;
    }
    const uint64_t version = readUnsigned(1);
    if (version == 0) {
        skip(11);
        movieTimescale = uint32_t(readUnsigned(4));
        if (movieTimescale != 0)
            movieDuration = readUnsigned(4);
    } else if (version == 1) {
        skip(19);
        movieTimescale = uint32_t(readUnsigned(4));
        if (movieTimescale != 0)
            movieDuration = readUnsigned(8);
    }
}

void Mp4Parser::readTrackHeader() {
    if (tracks.empty()) {
        markInvalid();
        return;
    }
    Mp4Track& track = tracks.back();
    const uint64_t version = readUnsigned(1);
    if (version == 0)
        skip(23);
    else if (version == 1)
        skip(35);
    else
        return;
    skip(16);
    for (int32_t& word : track.matrix)
        word = int32_t(uint32_t(readUnsigned(4)));
}

void Mp4Parser::readMediaHeader() {
    if (tracks.empty() || tracks.back().duration != 0) {
        markInvalid();
        return;
    }
    Mp4Track& track = tracks.back();
    const uint64_t version = readUnsigned(1);
    if (version == 0) {
        skip(11);
        track.timescale = uint32_t(readUnsigned(4));
        track.duration = readUnsigned(4);
    } else if (version == 1) {
        skip(19);
        track.timescale = uint32_t(readUnsigned(4));
        track.duration = readUnsigned(8);
        if (int64_t(track.duration) < 0) {
            markInvalid();
            return;
        }
    } else {
        return;
    }
    if (track.timescale == 0 || track.duration == 0)
        return;
    track.language = uint16_t(readUnsigned(2));
    ++track.tablesRead;
}

void Mp4Parser::readTimeTable(const BoxHeader& box, uint32_t type) {
    if (tracks.empty()) {
        markInvalid();
        return;
    }
    Mp4Track& track = tracks.back();
    bool* seen = nullptr;
    int entryBytes = 4;
    switch (type) {
        case fourCC("stts"):
            seen = &track.hasDecodeTimes;
            entryBytes = 8;
            break;
        case fourCC("ctts"):
            seen = &track.hasCompositionOffsets;
            entryBytes = 8;
            break;
        case fourCC("stsc"):
            seen = &track.hasChunkMap;
            entryBytes = 12;
            break;
        case fourCC("stss"):
            seen = &track.hasSyncSamples;
            break;
        case fourCC("co64"):
            seen = &track.hasChunkOffsets;
            entryBytes = 8;
            break;
        default:  // stco
            seen = &track.hasChunkOffsets;
            break;
    }
    if (*seen) {
        markInvalid();
        return;
    }
    if (readUnsigned(1) != 0)
        return;
    skip(3);
    const uint32_t count = uint32_t(readUnsigned(4));
    if (m_shortRead)
        return;
    // The count is held to the bytes of the box before anything is made.
    if (count > kMostTableEntries || (count < 1 && type != fourCC("stss")) ||
        int64_t(count) * entryBytes > box.end - position()) {
        markInvalid();
        return;
    }
    *seen = true;
    const auto keep = [](uint32_t, uint32_t, const uint8_t*) { return true; };
    switch (type) {
        case fourCC("stts"):
            readTable(track.decodeTimes.allocate(count, entryBytes), count, entryBytes, keep);
            ++track.tablesRead;
            return;
        case fourCC("ctts"):
            readTable(track.compositionOffsets.allocate(count, entryBytes), count, entryBytes, keep);
            return;
        case fourCC("stsc"): {
            uint64_t sum = 0;
            const bool read = readTable(track.chunkMap.allocate(count), count, entryBytes,
                                        [&sum](uint32_t, uint32_t n, const uint8_t* p) {
                                            for (uint32_t i = 0; i < n; ++i, p += 12)
                                                sum += bigEndian32(p + 4);
                                            return sum <= kMostSamplesPerChunkSum;
                                        });
            if (!read && !m_shortRead && !aborted()) {
                markInvalid();
                return;
            }
            ++track.tablesRead;
            return;
        }
        case fourCC("stss"):
            track.syncSamples.resize(count);
            readTable(nullptr, count, entryBytes, [&](uint32_t first, uint32_t n, const uint8_t* p) {
                for (uint32_t i = 0; i < n; ++i)
                    track.syncSamples[first + i].sampleNumber = bigEndian32(p + 4 * i);
                return true;
            });
            return;
        case fourCC("co64"): {
            // An offset past the signed range is invalid: its top byte is
            // looked at while the block is still in the cache.
            const bool read = readTable(track.chunkOffsets.allocate(count, entryBytes), count, entryBytes,
                                        [](uint32_t, uint32_t n, const uint8_t* p) {
                                            uint8_t high = 0;
                                            for (uint32_t i = 0; i < n; ++i)
                                                high |= p[8 * i];
                                            return high < 0x80;
                                        });
            if (!read && !m_shortRead && !aborted()) {
                markInvalid();
                return;
            }
            ++track.tablesRead;
            return;
        }
        default:
            readTable(track.chunkOffsets.allocate(count, entryBytes), count, entryBytes, keep);
            ++track.tablesRead;
            return;
    }
}

void Mp4Parser::readSampleSizes(const BoxHeader& box) {
    if (tracks.empty() || tracks.back().hasSizes) {
        markInvalid();
        return;
    }
    Mp4Track& track = tracks.back();
    if (readUnsigned(1) != 0)
        return;
    skip(3);
    const uint32_t constant = uint32_t(readUnsigned(4));
    uint32_t count = uint32_t(readUnsigned(4));
    if (m_shortRead)
        return;
    if (constant == 0)
        count = uint32_t(std::min<int64_t>(count, (box.end - position()) / 4));
    if ((constant == 0 && count == 0) || count > kMostSampleSizes || constant > kMostConstantSampleSize) {
        markInvalid();
        return;
    }
    track.hasSizes = true;
    track.sampleCount = count;
    if (constant != 0) {
        // Kept as the box gives it, so that both forms read alike.
        track.constantSize = true;
        uint8_t* entry = track.sampleSizes.allocate(1, Mp4SizeTable::kEntryBytes);
        for (int i = 0; i < 4; ++i)
            entry[i] = uint8_t(constant >> (24 - 8 * i));
    } else {
        readTable(track.sampleSizes.allocate(count, Mp4SizeTable::kEntryBytes), count, Mp4SizeTable::kEntryBytes,
                  [](uint32_t, uint32_t, const uint8_t*) { return true; });
    }
    ++track.tablesRead;
}
