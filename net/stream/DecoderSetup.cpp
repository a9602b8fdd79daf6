#include "net/stream/DecoderSetup.h"

#include <algorithm>

#include "net/stream/MediaMessage.h"

namespace decodersetup {

namespace {

constexpr int32_t kNoTrack = 2048;
constexpr uint32_t kDecoderLatencyMs = 350;
constexpr uint32_t kLeastDecoderBufferMs = 100;
constexpr uint32_t kMostDecoderBufferMs = 2000;
constexpr uint32_t kRates[] = {5512, 11025, 22050, 44100};

bool listed(const int32_t* list, int32_t count, int32_t value) {
    return std::find(list, list + count, value) != list + count;
}

}  // namespace

uint32_t decoderBufferTime(uint32_t bufferTime) {
    if (bufferTime == 0)
        return 0;
    const uint32_t less = bufferTime > kDecoderLatencyMs ? bufferTime - kDecoderLatencyMs : 0;
    return std::clamp(less, kLeastDecoderBufferMs, kMostDecoderBufferMs);
}

AudioChoice chooseAudioFlags(const MediaMessage* audio, const MediaMessage* video) {
    AudioChoice choice;
    if (audio == nullptr)
        return choice;
    const MediaMessage* first = audio;
    while (first->length() == 0 && first->next != nullptr)
        first = first->next;
    const bool nonEmpty = first->length() != 0;
    const int64_t d = video != nullptr ? int64_t(first->timestamp()) - int64_t(video->timestamp()) : 0;
    if (nonEmpty && (video == nullptr || d < kLateAudioMs)) {
        choice.flags = first->data()[0];
        choice.endOfAudioAtVideo = video != nullptr && d > 0 && first == audio;
    } else if (video != nullptr && d > 0) {
        choice.flags = kNoTrack;
    } else {
        choice.flags = kEmptyAudioFlags;
    }
    return choice;
}

CodecSupport checkCodecSupport(const CodecLists& lists, int32_t videoCodec, int32_t audioWord) {
    CodecSupport support;
    bool audioTaken = false;
    if (listed(lists.audio, lists.audioCount, audioWord)) {
        audioTaken = true;
    } else if (listed(lists.audio, lists.audioCount, 0) && videoCodec != kNoTrack) {
        audioTaken = true;
        support.convertAudio = true;
    }
    support.supported = audioTaken && listed(lists.video, lists.videoCount, videoCodec);
    return support;
}

void formatFromAudioFlags(int32_t flags, OutputFormat& format) {
    format.sampleRate = kRates[(flags >> 2) & 3];
    format.channels = (flags & 1) != 0 ? 2 : 1;
    format.bytesPerSample = (flags & 2) != 0 ? 2 : 1;
}

}  // namespace decodersetup
