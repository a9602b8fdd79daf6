// A small writer of FLV and MP4 files for the container reader tests: big-
// endian fields, boxes, the sample entries and tables an MP4 movie box
// holds, and FLV headers and tags.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace media_test {

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& to, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        to.push_back(uint8_t(value >> (8 * i)));
}
inline void put(Bytes& to, const Bytes& more) {
    to.insert(to.end(), more.begin(), more.end());
}
inline void put(Bytes& to, const std::string& text) {
    to.insert(to.end(), text.begin(), text.end());
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        put(all, part);
    return all;
}
inline Bytes be(uint64_t value, int bytes) {
    Bytes out;
    put(out, value, bytes);
    return out;
}
inline Bytes text(const std::string& value) {
    return Bytes(value.begin(), value.end());
}

inline uint32_t fourCCOf(const std::string& code) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

inline Bytes box(const std::string& type, const Bytes& payload) {
    Bytes out;
    put(out, payload.size() + 8, 4);
    put(out, type);
    put(out, payload);
    return out;
}
inline Bytes box(const std::string& type, std::initializer_list<Bytes> children) {
    return box(type, cat(children));
}
// Version and flags, then the payload.
inline Bytes fullBox(const std::string& type, uint8_t version, const Bytes& payload) {
    Bytes body;
    put(body, version, 1);
    put(body, 0, 3);
    put(body, payload);
    return box(type, body);
}

inline Bytes mvhd(uint32_t timescale, uint32_t duration) {
    return fullBox("mvhd", 0, cat({be(0, 8), be(timescale, 4), be(duration, 4), Bytes(80, 0)}));
}
inline Bytes identityMatrix() {
    return cat({be(0x10000, 4), be(0, 4), be(0, 4), be(0, 4), be(0x10000, 4), be(0, 4), be(0, 4), be(0, 4),
                be(0x40000000, 4)});
}
inline Bytes tkhd(const Bytes& matrix = identityMatrix()) {
    return fullBox("tkhd", 0, cat({Bytes(20, 0), Bytes(16, 0), matrix, be(0, 8)}));
}
// language: three lowercase letters packed.
inline uint16_t packLanguage(const char* code) {
    return uint16_t((code[0] - 0x60) << 10 | (code[1] - 0x60) << 5 | (code[2] - 0x60));
}
inline Bytes mdhd(uint32_t timescale, uint32_t duration, uint16_t language = 0) {
    return fullBox("mdhd", 0, cat({be(0, 8), be(timescale, 4), be(duration, 4), be(language, 2), be(0, 2)}));
}
inline Bytes entryHeader() {
    return cat({be(0, 4), be(1, 4)});  // reserved, data reference index
}
inline Bytes visualEntry(const std::string& format, uint16_t width, uint16_t height, const Bytes& children = {}) {
    Bytes name(32, 0);
    return box(format, cat({entryHeader(), Bytes(16, 0), be(width, 2), be(height, 2), be(0x00480000, 4),
                            be(0x00480000, 4), be(0, 4), be(1, 2), name, be(24, 2), be(0xFFFF, 2), children}));
}
inline Bytes avcC(uint8_t profile, uint8_t level, uint8_t first = 1) {
    return box("avcC", cat({be(first, 1), be(profile, 1), be(0, 1), be(level, 1), be(0xFF, 1), be(0xE0, 1)}));
}
inline Bytes audioEntry(const std::string& format, uint16_t channels, uint32_t rate, const Bytes& children = {}) {
    return box(format, cat({entryHeader(), be(0, 2), Bytes(6, 0), be(channels, 2), be(16, 2), be(0, 4),
                            be(uint64_t(rate) << 16, 4), children}));
}
// An ES descriptor with the AudioSpecificConfig of the object type.
inline Bytes esds(uint8_t objectType, uint8_t frequencyIndex, uint8_t channels) {
    const Bytes config = {uint8_t(objectType << 3 | frequencyIndex >> 1), uint8_t((frequencyIndex & 1) << 7 | channels << 3)};
    Bytes specific = cat({be(5, 1), be(config.size(), 1), config});
    Bytes decoder = cat({be(4, 1), be(13 + specific.size(), 1), Bytes(13, 0), specific});
    Bytes es = cat({be(3, 1), be(3 + decoder.size(), 1), be(0, 3), decoder});
    return fullBox("esds", 0, es);
}
// An ES descriptor of MPEG audio (object type 0x6B, MPEG-2's 0x69), as MP3
// in MP4 has it: no decoder specific info, then the sync-layer descriptor.
inline Bytes esdsMpegAudio(uint8_t objectType) {
    const Bytes decoder = cat({be(4, 1), be(13, 1), be(objectType, 1), be(0x15, 1), Bytes(11, 0)});
    const Bytes syncLayer = {6, 1, 2};
    const Bytes es =
        cat({be(3, 1), be(3 + decoder.size() + syncLayer.size(), 1), be(0, 3), decoder, syncLayer});
    return fullBox("esds", 0, es);
}
inline Bytes stsd(std::initializer_list<Bytes> entries) {
    return fullBox("stsd", 0, cat({be(entries.size(), 4), cat(entries)}));
}
inline Bytes table(const std::string& type, std::initializer_list<std::pair<uint32_t, uint32_t>> rows) {
    Bytes body = be(rows.size(), 4);
    for (const auto& row : rows) {
        put(body, row.first, 4);
        put(body, row.second, 4);
    }
    return fullBox(type, 0, body);
}
inline Bytes stsc(std::initializer_list<std::pair<uint32_t, uint32_t>> firstChunkAndCount) {
    Bytes body = be(firstChunkAndCount.size(), 4);
    for (const auto& row : firstChunkAndCount) {
        put(body, row.first, 4);
        put(body, row.second, 4);
        put(body, 1, 4);
    }
    return fullBox("stsc", 0, body);
}
inline Bytes words(const std::string& type, const std::vector<uint32_t>& values, bool withCount = true) {
    Bytes body;
    if (withCount)
        put(body, values.size(), 4);
    for (uint32_t value : values)
        put(body, value, 4);
    return fullBox(type, 0, body);
}
inline Bytes stsz(const std::vector<uint32_t>& sizes) {
    Bytes body = cat({be(0, 4), be(sizes.size(), 4)});
    for (uint32_t size : sizes)
        put(body, size, 4);
    return fullBox("stsz", 0, body);
}
inline Bytes stszConstant(uint32_t size, uint32_t count) {
    return fullBox("stsz", 0, cat({be(size, 4), be(count, 4)}));
}
inline Bytes stco(const std::vector<uint32_t>& offsets) {
    return words("stco", offsets);
}
inline Bytes co64(const std::vector<uint64_t>& offsets) {
    Bytes body = be(offsets.size(), 4);
    for (uint64_t offset : offsets)
        put(body, offset, 8);
    return fullBox("co64", 0, body);
}
inline Bytes stss(const std::vector<uint32_t>& numbers) {
    return words("stss", numbers);
}

// One track: a trak without handler around its descriptions and tables.
inline Bytes trak(const Bytes& descriptions, uint32_t timescale, uint32_t duration, const Bytes& tables,
                  const Bytes& matrix = identityMatrix(), uint16_t language = 0) {
    return box("trak", {tkhd(matrix),
                        box("mdia", {mdhd(timescale, duration, language),
                                     box("minf", {box("stbl", {descriptions, tables})})})});
}

inline Bytes ftyp() {
    return box("ftyp", cat({text("isom"), be(0, 4), text("isomavc1")}));
}

// ---- FLV ----
inline Bytes flvHeader(bool audio, bool video, uint32_t dataOffset = 9) {
    Bytes out = text("FLV");
    put(out, 1, 1);
    put(out, (audio ? 4 : 0) | (video ? 1 : 0), 1);
    put(out, dataOffset, 4);
    if (dataOffset > 9)
        out.resize(dataOffset, 0);
    put(out, 0, 4);  // the first previous-tag size
    return out;
}
// A tag and the previous-tag size after it.
inline Bytes flvTag(uint8_t type, uint32_t time, const Bytes& data, uint32_t streamId = 0) {
    Bytes out;
    put(out, type, 1);
    put(out, data.size(), 3);
    put(out, time & 0xFFFFFF, 3);
    put(out, time >> 24, 1);
    put(out, streamId, 3);
    put(out, data);
    put(out, data.size() + 11, 4);
    return out;
}

// A movie of whole tracks: ftyp, what goes before the movie box, the movie
// box, what goes after it, then the media data, each track's samples in
// chunks of samplesPerChunk (0: one chunk). Sample i of track t is
// sizes[i] bytes of the value t * 16 + i, or the track's samples[i] when it
// has them.
struct TrackSpec {
    Bytes entry;
    uint32_t timescale = 1000;
    uint32_t duration = 1000;
    std::vector<uint32_t> sizes;
    std::vector<std::pair<uint32_t, uint32_t>> decodeTimes;  // count, delta
    std::vector<std::pair<uint32_t, uint32_t>> compositions;  // count, offset
    std::vector<uint32_t> sync;  // with hasSync
    bool hasSync = false;
    uint32_t samplesPerChunk = 0;
    Bytes matrix = identityMatrix();
    uint16_t language = 0;
    Bytes extraTables;
    // A second sample description, and chunk map rows {first chunk,
    // samples per chunk, description} instead of one row for all chunks.
    Bytes secondEntry;
    std::vector<std::vector<uint32_t>> chunkMap;
    // A constant sample size (sizes[0]) declared for this many samples.
    uint32_t constantCount = 0;
    // Chunk offsets in co64 instead of stco.
    bool wideOffsets = false;
    // The samples' own bytes (their sizes the sizes'), when given.
    std::vector<Bytes> samples;
};

inline Bytes rows(const std::string& type, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    Bytes body = be(entries.size(), 4);
    for (const auto& row : entries) {
        put(body, row.first, 4);
        put(body, row.second, 4);
    }
    return fullBox(type, 0, body);
}

inline Bytes buildMovie(const std::vector<TrackSpec>& tracks, const Bytes& moovExtra = {}, const Bytes& before = {},
                        const Bytes& after = {}, uint32_t movieTimescale = 1000) {
    auto moovFor = [&](uint64_t mediaStart) {
        Bytes traks;
        uint64_t offset = mediaStart;
        for (const TrackSpec& track : tracks) {
            const uint32_t perChunk = track.samplesPerChunk != 0 ? track.samplesPerChunk : uint32_t(track.sizes.size());
            std::vector<uint64_t> offsets;
            for (size_t i = 0; i < track.sizes.size(); ++i) {
                if (i % perChunk == 0)
                    offsets.push_back(offset);
                offset += track.sizes[i];
            }
            const Bytes chunkOffsets =
                track.wideOffsets ? co64(offsets) : stco(std::vector<uint32_t>(offsets.begin(), offsets.end()));
            Bytes map = stsc({{1, perChunk}});
            if (!track.chunkMap.empty()) {
                Bytes body = be(track.chunkMap.size(), 4);
                for (const std::vector<uint32_t>& row : track.chunkMap)
                    for (uint32_t value : row)
                        put(body, value, 4);
                map = fullBox("stsc", 0, body);
            }
            const Bytes sizes =
                track.constantCount != 0 ? stszConstant(track.sizes[0], track.constantCount) : stsz(track.sizes);
            Bytes tables = cat({rows("stts", track.decodeTimes), map, sizes, chunkOffsets});
            if (!track.compositions.empty())
                put(tables, rows("ctts", track.compositions));
            if (track.hasSync)
                put(tables, stss(track.sync));
            put(tables, track.extraTables);
            const Bytes descriptions =
                track.secondEntry.empty() ? stsd({track.entry}) : stsd({track.entry, track.secondEntry});
            put(traks, trak(descriptions, track.timescale, track.duration, tables, track.matrix, track.language));
        }
        return box("moov", {mvhd(movieTimescale, 1000), traks, moovExtra});
    };
    const Bytes head = cat({ftyp(), before});
    const uint64_t moovSize = moovFor(0).size();
    const uint64_t mediaStart = head.size() + moovSize + after.size() + 8;
    Bytes media;
    for (size_t t = 0; t < tracks.size(); ++t)
        for (size_t i = 0; i < tracks[t].sizes.size(); ++i) {
            if (i < tracks[t].samples.size())
                put(media, tracks[t].samples[i]);
            else
                media.insert(media.end(), tracks[t].sizes[i], uint8_t(t * 16 + i));
        }
    return cat({head, moovFor(mediaStart), after, box("mdat", media)});
}

// A file of the bytes, alone in a folder of its own under /tmp: a local
// play's file, gone with it.
class TemporaryFile {
public:
    TemporaryFile(const Bytes& bytes, const std::string& name) {
        char folder[] = "/tmp/media-file-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return;
        m_folder = folder;
        m_path = m_folder + "/" + name;
        FILE* out = fopen(m_path.c_str(), "wb");
        if (out == nullptr)
            return;
        m_written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        m_written = fclose(out) == 0 && m_written;
    }
    ~TemporaryFile() {
        if (m_folder.empty())
            return;
        unlink(m_path.c_str());
        rmdir(m_folder.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool written() const { return m_written; }
    const std::string& folder() const { return m_folder; }
    const std::string& path() const { return m_path; }
    std::string url() const { return "file://" + m_path; }

private:
    std::string m_folder;
    std::string m_path;
    bool m_written = false;
};

inline bool contains(const Bytes& haystack, const Bytes& needle) {
    if (needle.empty())
        return true;
    for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + long(i)))
            return true;
    return false;
}
// An AMF0 key as it is written: a 16-bit length and the text.
inline Bytes key(const std::string& name) {
    return cat({be(name.size(), 2), text(name)});
}
inline Bytes number(double value) {
    uint64_t bits = 0;
    __builtin_memcpy(&bits, &value, 8);
    return cat({be(0, 1), be(bits, 8)});
}

}  // namespace media_test
