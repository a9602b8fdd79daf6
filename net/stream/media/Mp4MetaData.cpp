// The "onMetaData" payload of an MP4 file, built from the box reader's
// tables the way an FLV file carries its script-data tag.
#include <algorithm>

#include "net/stream/media/Mp4Parser.h"
#include "net/stream/media/ScriptDataWriter.h"

namespace {

// The decode time of a seek point in seconds, rounded to whole
// milliseconds.
double seekPointSeconds(uint64_t decodeTime, uint32_t timescale) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(decodeTime) * 1000 + timescale / 2;
    return double(uint64_t(scaled / timescale)) / 1000.0;
}

}  // namespace

std::vector<uint8_t> ScriptDataWriter::buildOnMetaData() {
    const Mp4Parser& parser = *m_parser;
    begin();
    putString(std::string("onMetaData"), true);
    putByte(kEcmaArray);
    put32(0);

    double duration = 0;
    for (const Mp4Track& track : parser.tracks)
        if (track.counts())
            duration = std::max(duration, double(track.duration) / double(track.timescale));
    putNumber("duration", duration);
    putNumber("moovposition", double(parser.moovPosition));

    for (const Mp4Track& track : parser.tracks) {
        if (!track.counts() || track.descriptions.empty())
            continue;
        const Mp4SampleDescription& first = track.descriptions.front();
        const std::string codec = codeToText(first.format).substr(0, 4);
        if (first.displayWidth != 0 && first.displayHeight != 0) {
            putNumber("width", double(uint32_t(first.displayWidth)));
            putNumber("height", double(uint32_t(first.displayHeight)));
            putKey("videocodecid");
            putString(codec, true);
        } else if (first.sampleRate > 0) {
            putKey("audiocodecid");
            putString(codec, true);
        }
    }
    if (parser.hasAvc && size_t(parser.videoTrack) < parser.tracks.size()) {
        putNumber("avcprofile", parser.tracks[parser.videoTrack].avcProfile);
        putNumber("avclevel", parser.tracks[parser.videoTrack].avcLevel);
    }
    if (parser.audioCodec == Mp4Parser::kAudioAac && size_t(parser.audioTrack) < parser.tracks.size())
        putNumber("aacaot", parser.tracks[parser.audioTrack].aacObjectType);

    for (const Mp4Track& track : parser.tracks) {
        if (!track.counts())
            continue;
        if (track.hasVisualEntry) {
            // A first delta of 0 gives no rate.
            if (!track.decodeTimes.empty() && track.decodeTimes.delta(0) > 0)
                putNumber("videoframerate", double(track.timescale) / double(track.decodeTimes.delta(0)));
            if (!track.syncSamples.empty()) {
                putKey("seekpoints");
                putByte(kStrictArray);
                put32(uint32_t(track.syncSamples.size()));
                for (const Mp4SeekPoint& point : track.syncSamples) {
                    putByte(kObject);
                    putNumber("time", seekPointSeconds(point.decodeTime, track.timescale));
                    putNumber("offset", double(point.fileOffset));
                    putObjectEnd();
                }
            }
        } else if (track.hasAudioEntry && !track.descriptions.empty()) {
            putNumber("audiosamplerate", track.descriptions.front().sampleRate);
            putNumber("audiochannels", track.descriptions.front().channels);
        }
    }

    if (!parser.tags.empty())
        putTags();

    if (!parser.chapters.empty()) {
        putKey("chapters");
        putByte(kStrictArray);
        put32(uint32_t(parser.chapters.size()));
        for (const Mp4Chapter& chapter : parser.chapters) {
            putByte(kObject);
            putNumber("time", parser.movieTimescale == 0 ? 0.0 : double(chapter.time) / parser.movieTimescale);
            putKey("title");
            putString(chapter.title, true);
            putObjectEnd();
        }
    }
    if (!parser.progressiveDownload.empty()) {
        putKey("progressivedownloadinfo");
        putByte(kStrictArray);
        put32(uint32_t(parser.progressiveDownload.size()));
        for (const ProgressiveDownloadEntry& entry : parser.progressiveDownload) {
            putByte(kObject);
            putNumber("rate", entry.rate);
            putNumber("initialdelay", entry.initialDelay);
            putObjectEnd();
        }
    }

    putKey("trackinfo");
    putByte(kStrictArray);
    put32(uint32_t(parser.tracks.size()));
    for (const Mp4Track& track : parser.tracks) {
        putByte(kObject);
        putNumber("length", double(track.duration));
        putNumber("timescale", track.timescale);
        if (track.language != 0) {
            putKey("language");
            putString(languageToText(track.language), true);
        }
        putKey("sampledescription");
        putByte(kStrictArray);
        put32(uint32_t(track.descriptions.size()));
        for (const Mp4SampleDescription& description : track.descriptions) {
            putByte(kObject);
            putKey("sampletype");
            putString(codeToText(description.format), true);
            if (track.counts() && track.hasTextEntry)
                putTextTrackDescription(description);
            putObjectEnd();
        }
        putObjectEnd();
    }
    putObjectEnd();
    return finish();
}

void ScriptDataWriter::putTextTrackDescription(const Mp4SampleDescription& d) {
    putNumber("displayflags", d.displayFlags);
    putNumber("horizontaljustification", d.horizontalJustification);
    putNumber("verticaljustification", d.verticalJustification);
    putNumber("backgroundcolor", d.backgroundColor);
    putKey("defaulttextbox");
    putByte(kObject);
    putNumber("top", d.defaultTextBox.top);
    putNumber("left", d.defaultTextBox.left);
    putNumber("bottom", d.defaultTextBox.bottom);
    putNumber("right", d.defaultTextBox.right);
    putObjectEnd();
    putKey("defaultstyle");
    putByte(kObject);
    putNumber("startchar", d.defaultStyle.startChar);
    putNumber("endchar", d.defaultStyle.endChar);
    putNumber("fontid", d.defaultStyle.fontId);
    putNumber("facestyleflags", d.defaultStyle.faceStyleFlags);
    putNumber("fontsize", d.defaultStyle.fontSize);
    putNumber("textcolor", d.defaultStyle.textColor);
    putObjectEnd();
    if (!d.fonts.empty()) {
        putKey("fonttable");
        putByte(kStrictArray);
        put32(uint32_t(d.fonts.size()));
        for (const Mp4FontEntry& font : d.fonts) {
            putByte(kObject);
            putNumber("fontid", font.fontId);
            putKey("fontname");
            putString(font.name, true);
            putObjectEnd();
        }
    }
}

void ScriptDataWriter::putTags() {
    const std::vector<Mp4Tag>& tags = m_parser->tags;
    putKey("tags");
    putByte(kEcmaArray);
    put32(uint32_t(tags.size()));
    for (size_t i = 0; i < tags.size(); ++i) {
        const Mp4Tag& tag = tags[i];
        std::string key = codeToText(tag.name);
        if (tag.language != 0)
            key += "-" + languageToText(tag.language);
        putString(key, false);
        switch (tag.type) {
            case kMp4TagText:
                putString(tag.text, true);
                break;
            case kMp4TagImplicit:
            case kMp4TagInteger:
                if (tag.integers.size() == 1) {
                    putNumberValue(tag.integers[0]);
                } else {
                    putByte(kStrictArray);
                    put32(uint32_t(tag.integers.size()));
                    for (int32_t value : tag.integers)
                        putNumberValue(value);
                }
                break;
            case kMp4TagJpeg:
            case kMp4TagPng:
                if (m_amf3Mode) {
                    // This tag and those right after it of the same name and
                    // type form one array.
                    size_t last = i;
                    while (last + 1 < tags.size() && tags[last + 1].name == tag.name && tags[last + 1].type == tag.type)
                        ++last;
                    putByte(kStrictArray);
                    put32(uint32_t(last - i + 1));
                    for (size_t k = i; k <= last; ++k)
                        putAmf3ByteArray(tags[k].data.data(), tags[k].data.size());
                    i = last;
                    break;
                }
                putNumberValue(0);
                break;
            default:
                putNumberValue(0);
                break;
        }
    }
    putObjectEnd();
}
